/*
 * Drives the picture browser (TForm20) and the single-picture viewer (TForm10) through their
 * buttons, slider and keys, and checks which picture shows, what the prompter is told and how the
 * bar is laid out. Each test builds a Fixture over the same five PNG files, which Theme writes
 * once, and opens the browser on a list. It tells pictures apart by the colour of the box image's
 * centre pixel. The timing tests give the box's PictureDecoder a HeldReader, whose semaphores hold
 * a reading mid-way while the test steps or closes, then count the readings that ran and those
 * told they were not wanted.
 */
#include "storage/picturereader.h"
#include "tests/support/fakeservices.h"
#include "tests/support/heicfiles.h"
#include "tests/support/picturefiles.h"
#include "tests/support/widgetfinder.h"
#include "widgets/imagebox.h"
#include "widgets/picturedecoder.h"
#include "widgets/viewers/tform10.h"
#include "widgets/viewers/tform20.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QSemaphore>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>

namespace {

// Five pictures of a theme, each its own colour; the fourth is large.
const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

// Written once for all the tests.
struct Theme
{
    QTemporaryDir dir;
    QStringList paths;

    Theme()
    {
        for (int i = 0; i < kColours.size(); ++i) {
            // Only index 3 gets 3000×2000, which the slider test relies on to be fitted below 100
            // %; the rest are 120×90.
            const QSize size = i == 3 ? QSize(3000, 2000) : QSize(120, 90);
            paths.append(PictureFiles::write(dir.filePath(QStringLiteral("IMG_%1.png").arg(i)),
                                             PictureFiles::encode(PictureFiles::solid(size, kColours.at(i)), "PNG")));
        }
    }
};

Theme &theme()
{
    // A function-local static: the files are written on the first call, the temporary folder lives
    // until the program ends, and every Fixture shares it.
    static Theme t;
    return t;
}

struct Fixture
{
    // A reference to the shared folder, so an extra file a test writes here, such as a broken
    // picture, stays for the rest of the run.
    QTemporaryDir &dir = theme().dir;
    const QStringList paths = theme().paths;
    // Declared before browser because members are built in declaration order and browser is given
    // fakes.prompter.
    FakeServices fakes;
    TForm20 browser{fakes.prompter};
    // Opens the browser, lets the window take its maximised size and the picture arrive.
    void open(const QStringList &list, int start)
    {
        browser.showPictures(list, start);
        if (!QTest::qWaitForWindowExposed(&browser))
            qFatal("the browser did not appear");
        // Waits until the first picture has been read, so a test can inspect the box right after
        // opening.
        box()->finishReading();
    }
    void click(const char *button) { child<QToolButton>(browser, button)->click(); }
    ImageBox *box() { return browser.box(); }
    QSlider *slider() { return child<QSlider>(browser, "RzTrackBar1"); }
    QColor shownColour()
    {
        box()->finishReading(); // pictures are read on a worker
        // Each picture is one solid colour, so the centre pixel tells which one is shown.
        return box()->image().pixelColor(box()->image().rect().center());
    }
};

// Reads pictures as the viewers do, each reading held until the test lets it through;
// counts the readings and how many ran at once.
struct HeldReader
{
    // Each reading blocks here; the test releases one permit per reading it lets through.
    QSemaphore gate;
    // Released as each reading begins, so acquiring it tells the test a reading is under way and
    // held.
    QSemaphore started;
    // Released after each reading returns, letting the test wait for the worker to be done.
    QSemaphore finished;
    std::atomic<int> reads{0};
    std::atomic<int> running{0};
    // The highest value running reached; 1 means no two readings overlapped.
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> stopped{0}; // readings told, when let through, that they are not wanted

    PictureDecoder::Reader reader()
    {
        // Captures this, so the HeldReader must outlive every reading started with it.
        return [this](const QString &path, const QSize &bound, const ReadingStopped &notWanted, QString *error) {
            ++reads;
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            started.release();
            gate.acquire();
            // Checked only after the gate opens: a reading abandoned while held counts as stopped,
            // and it still goes on to ReadPictureUntil with the same notWanted.
            if (notWanted())
                ++stopped;
            const QImage image = ReadPictureUntil(path, bound, notWanted, error);
            --running;
            finished.release();
            return image;
        };
    }
};

} // namespace

// Each slot builds its own Fixture; a HeldReader is installed only after open(), so the first
// picture of an opening is read normally.
class TstViewers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheSelectedEntryAndSteps_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("shown");
        QTest::newRow("third selected") << 2 << 2;
        // -1 means no selection, and the row expects the browser then to show entry 0.
        QTest::newRow("nothing selected") << -1 << 0;
    }
    void opensOnTheSelectedEntryAndSteps()
    {
        QFETCH(int, selected);
        QFETCH(int, shown);
        Fixture f;
        f.open(f.paths, selected);
        QVERIFY(f.browser.isVisible());
        QCOMPARE(f.browser.index(), shown);
        QCOMPARE(f.shownColour(), kColours.at(shown));
        // SpeedButton5 steps forward and SpeedButton4 back, as the index checks throughout these
        // tests show.
        f.click("SpeedButton5");
        QCOMPARE(f.shownColour(), kColours.at(shown + 1));
        // Two steps back go from entry 3 to 1 when the third was selected; from entry 1 they reach
        // 0 and then try past the start, which gives the one prompt counted below.
        f.click("SpeedButton4");
        f.click("SpeedButton4");
        if (shown > 0)
            QCOMPARE(f.shownColour(), kColours.at(shown - 1));
        QVERIFY(f.fakes.prompter.shown.size() == (shown > 0 ? 0 : 1));
    }

    void firstAndLastAnswerAndChangeNothing()
    {
        Fixture f;
        f.open(f.paths, 0);
        f.click("SpeedButton4");
        // At entry 0, stepping back shows an information prompt and leaves the index unchanged.
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("已到最前一张"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Information);
        QCOMPARE(f.browser.index(), 0);
        // Four steps reach the last of the five entries with no further prompt, so the count stays
        // 1.
        for (int i = 0; i < 4; ++i)
            f.click("SpeedButton5");
        QCOMPARE(f.browser.index(), 4);
        QCOMPARE(f.fakes.prompter.shown.size(), 1);
        // One more step past the end prompts again and keeps entry 4 on screen.
        f.click("SpeedButton5");
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("已到最后一张"));
        QCOMPARE(f.browser.index(), 4);
        QCOMPARE(f.shownColour(), kColours.at(4));
    }

    void stepsThroughTheListItOpenedWith()
    {
        Fixture f;
        QStringList live = f.paths.mid(0, 2);
        f.open(live, 0);
        // The picture list is cleared and another theme loaded while the window is open.
        live = {f.paths.at(3), f.paths.at(4), f.paths.at(2)};
        f.click("SpeedButton5");
        QCOMPARE(f.shownColour(), kColours.at(1));
        f.click("SpeedButton5");
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("已到最后一张"));
    }

    void sliderFitAndActualSize()
    {
        Fixture f;
        f.open(f.paths, 3); // 3000×2000: fitted well below 100 %
        QVERIFY(f.box()->fitToWindow());
        const int fitted = f.box()->scalePercent();
        QVERIFY(fitted < 100);
        // The slider shows the fitted scale as a percentage within its range of 1 to 500.
        QCOMPARE(f.slider()->value(), fitted);
        QCOMPARE(f.slider()->minimum(), 1);
        QCOMPARE(f.slider()->maximum(), 500);

        // Moving the slider sets the scale directly and leaves fit mode.
        f.slider()->setValue(250);
        QCOMPARE(f.box()->scalePercent(), 250);
        QVERIFY(!f.box()->fitToWindow());
        // SpeedButton1 returns to fit mode and puts the slider back on the fitted value;
        // SpeedButton2 then sets exactly 100 %.
        f.click("SpeedButton1"); // 适合屏幕
        QVERIFY(f.box()->fitToWindow());
        QCOMPARE(f.slider()->value(), fitted);
        f.click("SpeedButton2"); // 实际大小
        QCOMPARE(f.box()->scalePercent(), 100);
        QCOMPARE(f.slider()->value(), 100);

        // Every opening starts fitted again.
        f.slider()->setValue(250);
        // Closing and reopening on the same picture must restore fit mode although the slider was
        // left at 250.
        f.click("SpeedButton3"); // 退出
        QVERIFY(!f.browser.isVisible());
        f.open(f.paths, 3);
        QVERIFY(f.box()->fitToWindow());
        QCOMPARE(f.slider()->value(), fitted);
    }

    void aFileThatCannotBeReadIsReportedAndTheOldPictureStays()
    {
        Fixture f;
        // A .jpg file that holds plain text, so reading it fails.
        const QString broken = PictureFiles::write(f.dir.filePath(QStringLiteral("IMG_9.jpg")), "no picture here");
        f.open({f.paths.at(0), broken, f.paths.at(3)}, 0);
        // Stepping onto the broken entry moves the index to 1 but reports one error, parented to
        // the browser, keeps entry 0's colour and leaves the slider matching the scale.
        f.click("SpeedButton5");
        QCOMPARE(f.fakes.prompter.shown.size(), 1);
        const FakePrompter::Shown &message = f.fakes.prompter.shown.last();
        QCOMPARE(message.text, QStringLiteral("Could not load image from \"%1\"").arg(broken));
        QCOMPARE(message.caption, QStringLiteral("Error"));
        QCOMPARE(message.icon, Prompter::Icon::Error);
        QCOMPARE(message.parent, &f.browser);
        QCOMPARE(f.browser.index(), 1);
        QCOMPARE(f.shownColour(), kColours.at(0));
        QCOMPARE(f.slider()->value(), f.box()->scalePercent());
        f.click("SpeedButton5"); // stepping goes on
        QCOMPARE(f.shownColour(), kColours.at(3));

        // Stepped on to it while the picture before was still being read: that one never shows.
        f.open({f.paths.at(0), f.paths.at(1), broken}, 0);
        // Installed after open(), so only the readings started by the clicks below are held.
        HeldReader held;
        f.box()->findChild<PictureDecoder *>()->setReader(held.reader());
        // The step to entry 1 starts a reading that blocks at the gate; the step to the broken
        // entry 2 is reported at once as the second prompt while that reading is still held.
        f.click("SpeedButton5");
        held.started.acquire();
        f.click("SpeedButton5");
        QCOMPARE(f.fakes.prompter.shown.size(), 2);
        // Once let through, the held reading finds itself not wanted, and delivering queued events
        // afterwards must still leave entry 0's colour.
        held.gate.release(1);
        held.finished.acquire();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(held.stopped.load(), 1);
        QCOMPARE(f.shownColour(), kColours.at(0));
    }

    void steppingReadsOnlyTheNewestPictureAndClosingDropsTheReading()
    {
        Fixture f;
        QStringList eleven;
        // i % 5 repeats the five paths, so entry 10 is path 0, red.
        for (int i = 0; i < 11; ++i)
            eleven.append(f.paths.at(i % 5));
        f.open(eleven, 0);
        HeldReader held;
        f.box()->findChild<PictureDecoder *>()->setReader(held.reader());

        // Ten steps while the first one's picture is still being read.
        f.click("SpeedButton5");
        // Waits until the reading for entry 1 is held; nine more steps then reach entry 10 while
        // only that one reading has started.
        held.started.acquire();
        for (int i = 0; i < 9; ++i)
            f.click("SpeedButton5");
        QCOMPARE(f.browser.index(), 10);
        QCOMPARE(held.reads.load(), 1);
        // Two permits: one for the held reading, which then stops, and one for the reading of
        // entry 10; entries 2 to 9 are never read.
        held.gate.release(2);
        f.box()->finishReading();
        QCOMPARE(held.reads.load(), 2); // the one under way, which stops, and the newest; the others never
        QCOMPARE(held.stopped.load(), 1);
        QCOMPARE(held.mostAtOnce.load(), 1);
        QCOMPARE(f.shownColour(), kColours.at(10 % 5));
        // Drains both finishes so later acquires wait only for new readings.
        held.finished.acquire(2);

        // Closed while a picture is read: closing waits for nothing, and the picture never arrives.
        f.click("SpeedButton4");
        // started was released twice and acquired once above, so acquire(2) takes that leftover
        // permit plus the one from the new reading of entry 9.
        held.started.acquire(2);
        QElapsedTimer closing;
        closing.start();
        f.click("SpeedButton3");
        // Closing must return within a second although the reading is still held at the gate.
        QVERIFY(closing.elapsed() < 1000);
        QVERIFY(!f.browser.isVisible());
        held.gate.release(1);
        held.finished.acquire();
        QCOMPARE(held.stopped.load(), 2); // the reading ends instead of going on
        // Delivering queued events after the close must leave the box with no image and no reading
        // under way.
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.box()->image().isNull());
        QVERIFY(!f.box()->isReading());
    }

    void aViewerDestroyedWhileItReadsDoesNotWait()
    {
        // Declared outside the inner block so it outlives the browser: the held reading still runs
        // the lambda, which uses held, after the Fixture is gone.
        HeldReader held;
        {
            Fixture f;
            f.open(f.paths, 0);
            f.box()->findChild<PictureDecoder *>()->setReader(held.reader());
            f.click("SpeedButton5");
            held.started.acquire();
        } // the browser goes while its reading is held: it must not wait for it
        held.gate.release(1);
        // The 10-second timeout makes the test fail rather than hang if the reading never
        // finishes.
        QVERIFY(held.finished.tryAcquire(1, 10000));
        QCOMPARE(held.stopped.load(), 1);
        QCoreApplication::sendPostedEvents(); // the answer finds no viewer
        QCoreApplication::processEvents();
    }

    void singlePictureViewer()
    {
        Fixture f;
        // Shares the fixture's prompter, so its messages are counted in f.fakes.prompter.shown.
        TForm10 viewer(f.fakes.prompter);
        viewer.showPicture(f.paths.at(1));
        QVERIFY(viewer.isVisible());
        viewer.box()->finishReading();
        QCOMPARE(viewer.box()->image().pixelColor(10, 10), kColours.at(1));
        // The single-picture viewer has no stepping buttons.
        QVERIFY(!viewer.findChild<QToolButton *>(QStringLiteral("SpeedButton4")));
        QVERIFY(!viewer.findChild<QToolButton *>(QStringLiteral("SpeedButton5")));
        // A missing file gives one prompt, and the previous picture stays.
        viewer.showPicture(f.dir.filePath(QStringLiteral("gone.jpg")));
        QCOMPARE(f.fakes.prompter.shown.size(), 1);
        QCOMPARE(viewer.box()->image().pixelColor(10, 10), kColours.at(1));

        // An iPhone photo taken upright (stored on its side): shown tall, red on top.
        QImage upright = PictureFiles::solid(QSize(120, 240), Qt::blue);
        // The top 120 rows of the 120×240 picture become red; the bottom 120 stay blue.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                upright.setPixel(x, y, qRgb(255, 0, 0));
        // Written as HEIC with the orientation value passed to HeicFiles::write; the viewer must
        // show it 120 wide and 240 tall, red at y 30 and blue at y 210.
        viewer.showPicture(HeicFiles::write(f.dir.filePath(QStringLiteral("IMG_0002.heic")), upright, 6));
        viewer.box()->finishReading();
        const QImage shown = viewer.box()->image();
        QCOMPARE(shown.size(), QSize(120, 240));
        QVERIFY(shown.pixelColor(60, 30).red() > 200 && shown.pixelColor(60, 30).blue() < 60);
        QVERIFY(shown.pixelColor(60, 210).blue() > 200 && shown.pixelColor(60, 210).red() < 60);
    }

    void layoutOfTheBar()
    {
        Fixture f;
        f.open(f.paths, 0);
        QVERIFY(f.browser.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(f.browser.windowState().testFlag(Qt::WindowMaximized));
        // Checked at two widths so the centring is tested after a resize as well as at the first
        // layout.
        for (int width : {1000, 640}) {
            f.browser.resize(width, 480);
            QCoreApplication::processEvents();
            auto *bar = child<QFrame>(f.browser, "RzPanel1");
            auto *tools = child<QFrame>(f.browser, "RzPanel2");
            QCOMPARE(bar->height(), 25);
            QCOMPARE(bar->geometry().bottom(), f.browser.rect().bottom());
            // Centred to within one pixel to allow for integer halving: a 640-wide bar with
            // 301-wide tools gives x 169.
            QVERIFY(std::abs(tools->x() - (bar->width() - tools->width()) / 2) <= 1);
            QCOMPARE(tools->y(), 1);
        }
        const QStringList hints = {QStringLiteral("适合屏幕"), QStringLiteral("实际大小"), QStringLiteral("退出"),
                                   QStringLiteral("上一图像"), QStringLiteral("下一图像")};
        for (int i = 0; i < hints.size(); ++i) {
            // Builds the names SpeedButton1 to SpeedButton5, so each button is checked against the
            // hint at the same position.
            auto *button = child<QToolButton>(f.browser, QStringLiteral("SpeedButton%1").arg(i + 1).toLatin1().constData());
            QCOMPARE(button->toolTip(), hints.at(i));
            QVERIFY(!button->accessibleName().isEmpty());
        }
        QVERIFY(!f.slider()->accessibleName().isEmpty());
        QVERIFY(!f.box()->accessibleName().isEmpty());
        // Escape alone must close the browser.
        QTest::keyClick(&f.browser, Qt::Key_Escape);
        QVERIFY(!f.browser.isVisible());
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because TstViewers is declared with
// Q_OBJECT in this .cpp.
QTEST_MAIN(TstViewers)
#include "tst_viewers.moc"

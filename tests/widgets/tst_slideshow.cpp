/*
 * Drives the TForm19 slide show with a fake timeline: each fixture writes five solid-colour PNGs
 * into a temporary folder, opens the show at a chosen entry and steps time by hold and transition
 * amounts, then reads the centre pixel of the TransitionView to tell which picture is showing.
 * settle() waits for the PictureDecoder worker between steps, because a transition waits until the
 * decoded picture has been handed over. The effect cycle is shared between shows and is reset in
 * each fixture, and every transition start is recorded so the effect order can be checked. The
 * last test uses the real QtPrompter to inspect the error box.
 */
#include "widgets/viewers/tform19.h"
#include "tests/support/fakeservices.h"
#include "tests/support/faketimeline.h"
#include "tests/support/picturefiles.h"
#include "widgets/picturedecoder.h"
#include "widgets/qtservices.h"
#include "widgets/transitionview.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// One distinct colour per picture, so the centre pixel identifies which file is shown.
const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
// A transition ends on the first frame tick at or after its duration, so one frame interval is
// added to reach its end.
constexpr int kTransition = TransitionView::kDurationMs + TransitionView::kFrameIntervalMs;

struct Fixture
{
    FakeTimeline timeline;
    QTemporaryDir dir;
    FakeServices fakes;
    QStringList paths;
    TForm19 show{fakes.prompter};
    // Members initialise in declaration order, so the show already exists when its child view is
    // looked up here.
    TransitionView *view = show.findChild<TransitionView *>(QStringLiteral("PicShow"));
    QList<int> effects; // of each transition, as it started

    Fixture()
    {
        for (int i = 0; i < kColours.size(); ++i)
            paths.append(picture(QStringLiteral("IMG_%1.png").arg(i), kColours.at(i)));
        // The cycle outlives a single show, as a later test relies on, so it is reset here to make
        // every test start at the first effect.
        TForm19::effectCycle().reset();
        // The effect is read at each start signal, which gives the order in which effects were
        // used.
        QObject::connect(view, &TransitionView::transitionStarted, [this] { effects.append(int(view->effect())); });
    }
    QString picture(const QString &name, const QColor &colour)
    {
        return PictureFiles::write(dir.filePath(name),
                                   PictureFiles::encode(PictureFiles::solid(QSize(64, 48), colour), "PNG"));
    }
    // Opens the show and lets the window take its maximised size.
    void open(const QStringList &list, int start)
    {
        show.showSlides(list, start);
        // qFatal aborts the whole test run, not only this slot.
        if (!QTest::qWaitForWindowExposed(&show))
            qFatal("the slide show did not appear");
    }
    // Lets the worker finish reading and hands its answer over.
    void settle() { show.findChild<PictureDecoder *>()->waitForIdle(); }
    // The hold, then the transition to its end.
    void nextSlide()
    {
        settle();
        timeline.advance(TForm19::kHoldMs);
        settle();
        timeline.advance(kTransition);
        settle();
    }
    QColor shown() { return view->grab().toImage().pixelColor(view->rect().center()); }
};

} // namespace

class TstSlideShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsFromTheSelectedEntryWithAHoldAfterEachTransition()
    {
        Fixture f;
        f.open(f.paths, 2);
        QVERIFY(f.show.isVisible());
        QVERIFY(f.show.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.view->toolTip(), QStringLiteral("幻灯片播放中..."));
        f.settle();
        f.timeline.advance(TForm19::kHoldMs - 1);
        // One millisecond before the hold ends, none of the five colours shows at the centre yet.
        QVERIFY(!kColours.contains(f.shown()));
        f.timeline.advance(1);
        // The first transition starts exactly when the hold ends.
        QVERIFY(f.view->isRunning());
        f.timeline.advance(kTransition);
        QCOMPARE(f.shown(), kColours.at(2));

        // Held for 1000 ms after the transition ended, then the next one.
        f.settle();
        f.timeline.advance(TForm19::kHoldMs - 20);
        QVERIFY(!f.view->isRunning());
        f.timeline.advance(20);
        QVERIFY(f.view->isRunning());
        f.timeline.advance(kTransition);
        QCOMPARE(f.shown(), kColours.at(3));
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(4));
        // After the last entry the show goes on over the last picture with the next effects.
        f.nextSlide();
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(4));
        // Five transitions follow the cycle order; the last two run over the last picture again.
        QCOMPARE(f.effects, (QList<int>{5, 6, 11, 12, 22}));
    }

    void theEffectCycleWrapsAndGoesOnInTheNextShow()
    {
        Fixture f;
        // mid(4) leaves a single path, so every transition repeats that picture.
        f.open(f.paths.mid(4), 0); // started on the last entry: only that picture
        for (int i = 0; i < 12; ++i)
            f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(4));
        // The cycle has ten effects, so transitions 11 and 12 wrap back to 5 and 6.
        QCOMPARE(f.effects, (QList<int>{5, 6, 11, 12, 22, 13, 14, 19, 32, 28, 5, 6}));
        f.show.close();
        f.effects.clear();
        f.open(f.paths, 0);
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(0));
        // The new show carries on from the shared cycle's position, so its first effect is the
        // third in the order, 11.
        QCOMPARE(f.effects, (QList<int>{11}));
    }

    void clickPausesAndResumesDoubleClickCloses()
    {
        Fixture f;
        f.open(f.paths, 0);
        f.nextSlide();
        f.settle();
        // One hold after settling, plus 100 ms, lands inside the second transition.
        f.timeline.advance(TForm19::kHoldMs + 100); // in the middle of the second transition
        QVERIFY(f.view->isRunning());
        QTest::mouseClick(f.view, Qt::LeftButton);
        QVERIFY(!f.show.isPlaying());
        QVERIFY(!f.view->isRunning());
        QCOMPARE(f.view->toolTip(), QStringLiteral("已停止播放幻灯片"));
        // Stopping completes the transition on its target picture instead of leaving it half
        // drawn.
        QCOMPARE(f.shown(), kColours.at(1)); // the stopped transition ended on its picture
        f.settle();
        f.timeline.advance(10 * TForm19::kHoldMs);
        // Ten holds pass with no new transition while paused.
        QCOMPARE(f.effects.size(), 2);

        QTest::mouseClick(f.view, Qt::LeftButton);
        QVERIFY(f.show.isPlaying());
        QCOMPARE(f.view->toolTip(), QStringLiteral("幻灯片播放中..."));
        QVERIFY(f.view->isRunning()); // at once, not after a hold
        f.timeline.advance(kTransition);
        QCOMPARE(f.shown(), kColours.at(2));

        QTest::mouseDClick(f.view, Qt::LeftButton);
        QVERIFY(!f.show.isVisible());
        QVERIFY(!f.show.isPlaying());
        const int transitions = int(f.effects.size());
        // After closing, advancing time starts no further transitions.
        f.nextSlide();
        QCOMPARE(f.effects.size(), transitions);
    }

    void aTransitionWaitsForThePictureBeingRead()
    {
        Fixture f;
        f.open(f.paths, 0);
        // Opening again restarts at entry 1; the hold then ends before settle(), so the view stays
        // idle until the decoded picture arrives.
        f.show.showSlides(f.paths, 1); // opened again while showing: starts over
        // The hold ends before the worker's answer has been handed over.
        f.timeline.advance(TForm19::kHoldMs);
        QVERIFY(!f.view->isRunning());
        f.settle();
        QVERIFY(f.view->isRunning());
        f.timeline.advance(kTransition);
        QCOMPARE(f.shown(), kColours.at(1));
    }

    void filesThatCannotBeReadAreSkipped()
    {
        Fixture f;
        const QString notes = PictureFiles::write(f.dir.filePath(QStringLiteral("notes.txt")), "a shopping list");
        // The text file sits second in the list; it is skipped without any prompt.
        f.open({f.paths.at(0), notes, f.paths.at(1), f.paths.at(2), f.paths.at(3)}, 0);
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(0));
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(1));
        // The list the show opened with outlives its files: one deleted meanwhile is skipped too.
        QVERIFY(QFile::remove(f.paths.at(3)));
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(2));
        f.nextSlide();
        QCOMPARE(f.shown(), kColours.at(2));
        QVERIFY(f.fakes.prompter.shown.isEmpty());
        QVERIFY(f.show.isPlaying());
    }

    void nothingReadableIsReportedAboveTheShow()
    {
        Fixture f;
        // The real prompter is used here; the fixture's own show is never opened.
        QtPrompter real;
        TForm19 show(real);
        const QString notes = PictureFiles::write(f.dir.filePath(QStringLiteral("notes.txt")), "a shopping list");
        QString text;
        QString caption;
        bool onTop = false;
        QWidget *parent = nullptr;
        // The zero timer fires inside the message box's modal loop, which runs during showSlides
        // or the wait below.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            caption = box->windowTitle();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            parent = box->parentWidget();
            box->accept();
        });
        show.showSlides({notes}, 0);
        show.findChild<PictureDecoder *>()->waitForIdle();
        QCOMPARE(text, QStringLiteral("Could not load image from \"%1\"").arg(notes));
        QCOMPARE(caption, QStringLiteral("Error"));
        QVERIFY(onTop);
        // The box is parented to the show and flagged on top, so it appears above the show's own
        // on-top window.
        QCOMPARE(parent, &show);
        QVERIFY(!show.isPlaying());
        QVERIFY(show.isVisible()); // a double-click still closes it
        // A click has nothing to resume: the show does not claim to play.
        auto *view = show.findChild<TransitionView *>();
        QTest::mouseClick(view, Qt::LeftButton);
        QVERIFY(!show.isPlaying());
        QCOMPARE(view->toolTip(), QStringLiteral("已停止播放幻灯片"));
    }
};

QTEST_MAIN(TstSlideShow)
#include "tst_slideshow.moc"

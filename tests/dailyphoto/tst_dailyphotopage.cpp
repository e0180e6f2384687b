/*
 * Drives the daily photo page through its own widgets. Prompts, file dialogs and desktop calls go
 * to the fakes of the page fixture, and a FakeTimeline is advanced by the test in place of real
 * time for transitions and slide show holds. Photos are solid-colour pictures stored with
 * AddDailyPhoto, so what the page shows is checked by sampling the centre of the picture area
 * after finish() has run the current transition to its end. Menu entries are found by object name,
 * and settle() lets the decoder worker hand over the next photo. This lets a test choose whether a
 * hold or a read ends first.
 */
#include "dailyphoto/dailyphotos.h"
#include "dailyphoto/ui/dailyphotopage.h"
#include "dailyphoto/ui/tform23.h"
#include "dailyphoto/ui/tform24.h"
#include "storage/mediafolders.h"
#include "tests/support/faketimeline.h"
#include "tests/support/pagefixture.h"
#include "tests/support/picturefiles.h"
#include "widgets/picturedecoder.h"
#include "storage/transitioneffects.h"
#include "widgets/transitionview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace {

// One frame interval beyond the transition's duration, so advancing by this passes its last frame.
constexpr int kTransition = TransitionView::kDurationMs + TransitionView::kFrameIntervalMs;
// Background colour the picture area has while a slide show plays.
const QColor kDarkGrey(78, 78, 78);

// Allows 12 steps per channel, enough for a plain colour that went through JPEG at quality 100.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// The daily photo page on 2024-02-20 with the babies 小明 and 小红 (unless told
// otherwise); time lines of transitions and holds are driven by the test.
struct Fixture : RecordPageFixture<DailyPhotoPage>
{
    FakeTimeline timeline;
    int ming = 0;
    int hong = 0;
    // Effect numbers appended as each transition starts.
    QList<int> effects; // of each transition, as it starts

    explicit Fixture(bool babies = true)
    {
        t.makeMediaFolders();
        // The effect cycle is reset for each fixture, so every test records effects from the same
        // starting point.
        DailyPhotoPage::effectCycle().reset();
        if (babies) {
            ming = t.addBaby(QStringLiteral("小明"));
            hong = t.addBaby(QStringLiteral("小红"));
        }
    }
    // Destroys the page in the destructor body, before the timeline and the database the page uses
    // are destroyed as members.
    ~Fixture() { page.reset(); }

    DailyPhotoPage &open()
    {
        RecordPageFixture::open(900, 640);
        // A transition that started while the page opened began before the connect below, so its
        // effect is recorded here.
        if (view()->isRunning()) // the first showing's transition
            effects.append(int(view()->effect()));
        QObject::connect(view(), &TransitionView::transitionStarted, [this] { effects.append(int(view()->effect())); });
        return *page;
    }

    /// A picture file the user could choose.
    QString source(const QColor &colour, const QString &name = QStringLiteral("IMG.jpg"))
    {
        // The counter makes every source path distinct. It is static, so it keeps counting across
        // fixtures.
        static int serial = 0;
        const QString path = t.dir.filePath(QStringLiteral("%1_%2").arg(++serial).arg(name));
        return PictureFiles::write(path, PictureFiles::encode(PictureFiles::solid(QSize(64, 48), colour), "JPG", 100));
    }
    void addPhoto(int baby, const QDate &day, const QColor &colour)
    {
        QString error;
        // A failed add aborts the whole test run, since a missing photo would make every later
        // check meaningless.
        if (!AddDailyPhoto(t.dm, baby, day, source(colour), &error))
            qFatal("%s", qPrintable(error));
    }

    TransitionView *view() const { return page->pictureArea(); }
    QTabBar *days() const { return page->dayStrip(); }
    QTabBar *months() const { return page->monthTabs(); }
    // RzComboBox8 is the year chooser; the tests choose babies through RzComboBox9.
    QComboBox *years() const { return find<QComboBox>(QStringLiteral("RzComboBox8")); }
    QAction *entry(const char *name) const { return page->menu()->findChild<QAction *>(QLatin1String(name)); }
    // The status text is read from the shell's fake status panes under this name.
    QString status() { return shell.status.value(QStringLiteral("RzStatusPane4")); }

    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < days()->count(); ++i)
            list.append(days()->tabText(i));
        return list;
    }
    QStringList yearItems() const
    {
        QStringList list;
        for (int i = 0; i < years()->count(); ++i)
            list.append(years()->itemText(i));
        return list;
    }
    static void clickTab(QTabBar *bar, int index)
    {
        // Clicks the centre of the tab so the choice goes through mouse handling, as a user's
        // click would.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    /// The running transition to its end.
    void finish() { timeline.advance(kTransition); }
    /// Lets the worker read the next photo and hand it over.
    void settle() { page->decoder()->waitForIdle(); }
    // Renders the view and samples its centre, where each solid photo is drawn.
    QColor shown() const { return view()->grab().toImage().pixelColor(view()->rect().center()); }
};

} // namespace

class TstDailyPhotoPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two numbers are checked here. The month bar has 13 tabs: twelve months plus the whole-year
    // tab at index 12. The status shows listed days over all photos of the chosen baby; 小明 has
    // four, two of them in February 2024, so it reads 2/4.
    void firstShowListsTheCurrentMonthAndTheWholeYear()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 10), Qt::blue);
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.addPhoto(f.ming, QDate(2024, 3, 1), Qt::green);
        f.addPhoto(f.ming, QDate(2023, 5, 5), Qt::yellow);
        f.addPhoto(f.hong, QDate(2024, 2, 3), Qt::cyan);
        f.open();
        // Only 小明's years are listed. 2024 is chosen because the fixture's day is 2024-02-20.
        QCOMPARE(f.yearItems(), (QStringList{QStringLiteral("2023年"), QStringLiteral("2024年")}));
        QCOMPARE(f.years()->currentText(), QStringLiteral("2024年"));
        QCOMPARE(f.months()->tabText(f.months()->currentIndex()), QStringLiteral("2月"));
        QCOMPARE(f.months()->count(), 13);
        // The days are in date order although the blue photo was added first, and the first one is
        // selected.
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("2024-02-03"), QStringLiteral("2024-02-10")}));
        QCOMPARE(f.days()->currentIndex(), 0);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 2/4 张相片"));
        QVERIFY(f.view()->isRunning());
        f.finish();
        QVERIFY(near(f.shown(), Qt::red));

        // "全年": the year's days in order across months; the active position stays.
        f.clickTab(f.days(), 1);
        f.finish();
        QVERIFY(near(f.shown(), Qt::blue));
        // Index 12 is the whole-year tab. It lists the February and March days together and keeps
        // the selected position 1.
        f.clickTab(f.months(), 12);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("2024-02-03"), QStringLiteral("2024-02-10"),
                                            QStringLiteral("2024-03-01")}));
        QCOMPARE(f.days()->currentIndex(), 1);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 3/4 张相片"));
        // A month with fewer days: the nearest remaining position.
        f.clickTab(f.months(), 2);
        QCOMPARE(f.captions(), QStringList{QStringLiteral("2024-03-01")});
        QCOMPARE(f.days()->currentIndex(), 0);
        f.finish();
        QVERIFY(near(f.shown(), Qt::green));
        // The keyboard picks a month too; a month without photos shows the backdrop.
        f.months()->setFocus();
        // Right from March moves to April, which has no photos.
        QTest::keyClick(f.months(), Qt::Key_Right);
        QCOMPARE(f.days()->count(), 0);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 0/4 张相片"));
        QVERIFY(!near(f.shown(), Qt::green));
        // Four transitions ran: the first showing, day 1, March and the empty April. Switching to
        // the whole year started none.
        QCOMPARE(f.effects, (QList<int>{5, 6, 11, 12}));
    }

    void aChangeOfBabyRebuildsTheYearList()
    {
        Fixture f;
        // The third baby is only needed by name, for the chooser further down.
        const int lan = f.t.addBaby(QStringLiteral("小兰"));
        Q_UNUSED(lan);
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.addPhoto(f.hong, QDate(2021, 2, 3), Qt::blue);
        f.open();
        // RzComboBox9 is the baby chooser.
        f.choose(QStringLiteral("RzComboBox9"), QStringLiteral("小红"));
        // 小红 has no photo this year: no year chosen, nothing listed until one is picked.
        QCOMPARE(f.yearItems(), QStringList{QStringLiteral("2021年")});
        // 小红 has photos only in 2021, so the year list has that entry but no current year.
        QCOMPARE(f.years()->currentIndex(), -1);
        QCOMPARE(f.days()->count(), 0);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 0/1 张相片"));
        f.choose(QStringLiteral("RzComboBox8"), QStringLiteral("2021年"));
        QCOMPARE(f.captions(), QStringList{QStringLiteral("2021-02-03")});
        f.finish();
        QVERIFY(near(f.shown(), Qt::blue));

        // A baby without photos: nothing to delete, re-date, replace or open.
        f.choose(QStringLiteral("RzComboBox9"), QStringLiteral("小兰"));
        QVERIFY(f.yearItems().isEmpty());
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 0/0 张相片"));
        // N29, N34, N35, N38 and N39 are the delete, date, replace, open and open-with entries, as
        // the later tests show. With no photo, none of them may prompt, show a file dialog or the
        // date dialog, or call the desktop.
        for (const char *name : {"N29", "N34", "N35", "N38", "N39"})
            f.entry(name)->trigger();
        QVERIFY(f.fake.prompter.shown.isEmpty());
        QVERIFY(f.fake.files.captions.isEmpty());
        QVERIFY(!f.page->dateDialog()->isVisible());
        QVERIFY(f.fake.desktop.opened.isEmpty() && f.fake.desktop.chosen.isEmpty());

        // A later showing keeps the chosen baby and its photos.
        f.page->pageShown();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox9"))->currentText(), QStringLiteral("小兰"));
    }

    void addingPhotosOfTwoBabiesOnOneDay()
    {
        Fixture f;
        f.open();
        TForm23 *add = f.page->addDialog();
        // A double click on the picture area opens the add dialog, TForm23, set to the fixture's
        // day.
        QTest::mouseDClick(f.view(), Qt::LeftButton);
        QVERIFY(add->isVisible());
        QCOMPARE(add->windowTitle(), QStringLiteral("添加图片"));
        QCOMPARE(add->windowModality(), Qt::ApplicationModal);
        QCOMPARE(add->datePicker()->date(), QDate(2024, 2, 20));

        // A cancelled picture dialog keeps the dialog open.
        add->datePicker()->setDate(QDate(2011, 5, 3));
        // No answer is queued, so the fake file dialog is cancelled. The add dialog stays open,
        // and one file dialog has been shown.
        QTest::mouseClick(add->okButton(), Qt::LeftButton);
        QVERIFY(add->isVisible());
        QCOMPARE(f.fake.files.captions.size(), 1);

        // With an answer queued, the photo is stored and the page moves to its year, month and
        // day.
        f.fake.files.answers.enqueue({f.source(Qt::red)});
        QTest::mouseClick(add->okButton(), Qt::LeftButton);
        QVERIFY(!add->isVisible());
        QCOMPARE(f.years()->currentText(), QStringLiteral("2011年"));
        QCOMPARE(f.months()->tabText(f.months()->currentIndex()), QStringLiteral("5月"));
        QCOMPARE(f.captions(), QStringList{QStringLiteral("2011-05-03")});
        f.finish();
        QVERIFY(near(f.shown(), Qt::red));

        // 小红's photo of the same day gets a file of its own.
        f.choose(QStringLiteral("RzComboBox9"), QStringLiteral("小红"));
        f.entry("N28")->trigger();
        f.fake.files.answers.enqueue({f.source(Qt::blue)});
        QTest::mouseClick(add->okButton(), Qt::LeftButton);
        f.finish();
        QVERIFY(near(f.shown(), Qt::blue));
        // The file name is the day as yyyyMMdd plus the source's extension. Another baby on the
        // same day gets _2 appended: 20110503.jpg and then 20110503_2.jpg.
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2011, 5, 3)).fileName, QStringLiteral("20110503.jpg"));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.hong, QDate(2011, 5, 3)).fileName, QStringLiteral("20110503_2.jpg"));

        // A second photo of that day is refused before the picture dialog.
        f.entry("N28")->trigger();
        QTest::mouseClick(add->okButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("该日期的照片已存在，不能再添加"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        QVERIFY(add->isVisible());
        QCOMPARE(f.fake.files.captions.size(), 3);

        // A failed copy says so, adds no row and keeps the dialog open.
        add->datePicker()->setDate(QDate(2011, 5, 4));
        const QString picture = f.source(Qt::green);
        // Removing the media folder makes the copy fail, so the row count stays at the two photos
        // added above.
        QDir(Media::onePicRoot()).removeRecursively();
        f.fake.files.answers.enqueue({picture});
        QTest::mouseClick(add->okButton(), Qt::LeftButton);
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("图片没有添加：")));
        QVERIFY(add->isVisible());
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 2);
    }

    void addWithoutABabyAsksForOneFirst()
    {
        // No babies, so the add entry must ask for one instead of opening the dialog.
        Fixture f(false);
        f.open();
        f.entry("N28")->trigger();
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先填写宝宝信息！")});
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        QVERIFY(!f.page->addDialog()->isVisible());
    }

    // "生成成长视频…" opens the film dialog for the baby the page shows, and asks for a baby first.
    void theFilmButtonOpensTheFilmDialog()
    {
        {
            Fixture f;
            f.open();
            f.addPhoto(f.hong, QDate(2024, 2, 1), Qt::red);
            f.choose(QStringLiteral("RzComboBox9"), QStringLiteral("小红"));
            f.find<QPushButton>(QStringLiteral("FilmButton"))->click();
            // The film dialog is looked up among the children of the shell's host widget.
            auto *dialog = f.shell.host.findChild<QDialog *>(QStringLiteral("FilmDialog"));
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("FilmBaby"))->currentText(), QStringLiteral("小红"));
            // The period defaults to the fixture's year.
            QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("FilmPeriod"))->currentText(), QStringLiteral("2024年"));
        }
        Fixture f(false);
        f.open();
        f.find<QPushButton>(QStringLiteral("FilmButton"))->click();
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先填写宝宝信息！")});
        QVERIFY(!f.shell.host.findChild<QDialog *>(QStringLiteral("FilmDialog")));
    }

    void deleteAsksThenShowsTheNearestDay()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 1), Qt::red);
        f.addPhoto(f.ming, QDate(2024, 2, 2), Qt::green);
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::blue);
        f.open();
        f.clickTab(f.days(), 1);
        // The fake prompter answers No until defaultAnswer is set.
        f.entry("N29")->trigger(); // answered No
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除 [2024-02-02] 的图片吗？"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.days()->count(), 3);

        f.fake.prompter.defaultAnswer = true;
        f.entry("N29")->trigger();
        // After the middle day is deleted, the day that followed it moves into index 1 and is
        // shown; its file is removed as well.
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("2024-02-01"), QStringLiteral("2024-02-03")}));
        QCOMPARE(f.days()->currentIndex(), 1);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 2/2 张相片"));
        QVERIFY(!QFile::exists(Media::onePicRoot() + QStringLiteral("20240202.jpg")));
        f.finish();
        QVERIFY(near(f.shown(), Qt::blue));
        // The last one gone, the one before it is shown; the year list stays.
        f.entry("N29")->trigger();
        QCOMPARE(f.days()->currentIndex(), 0);
        f.finish();
        QVERIFY(near(f.shown(), Qt::red));
        f.entry("N29")->trigger();
        QCOMPARE(f.days()->count(), 0);
        QCOMPARE(f.status(), QStringLiteral("每日一相共有 0/0 张相片"));
        // The year stays in the list even when its last photo is gone.
        QCOMPARE(f.yearItems(), QStringList{QStringLiteral("2024年")});
    }

    void changingTheDateOfAPhoto()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.addPhoto(f.ming, QDate(2024, 2, 10), Qt::blue);
        f.addPhoto(f.hong, QDate(2024, 4, 1), Qt::green);
        f.open();
        // TForm24 is the date change dialog. It shows the old day read-only and starts its picker
        // on that day.
        TForm24 *form = f.page->dateDialog();
        f.entry("N34")->trigger();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowModality(), Qt::ApplicationModal);
        QCOMPARE(form->oldDateEdit()->text(), QStringLiteral("2024-02-03"));
        QVERIFY(form->oldDateEdit()->isReadOnly());
        QCOMPARE(form->datePicker()->date(), QDate(2024, 2, 3));

        // Keeping the same date is refused, and so is another day the same baby already has.
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先修改日期"));
        form->datePicker()->setDate(QDate(2024, 2, 10));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("已存在该日期的图片，不能修改"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        form->datePicker()->setDate(QDate(2024, 4, 1)); // 小红's day: her file keeps its name
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        // The confirmation is answered No by default, so nothing changes and the form stays open.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要将日期 [2024-02-03] 修改为 [2024-04-01] 吗？"));
        QVERIFY(form->isVisible());

        f.fake.prompter.defaultAnswer = true;
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // Not reloaded: the tab stays in February's strip with its new day.
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("2024-04-01"), QStringLiteral("2024-02-10")}));
        QCOMPARE(f.days()->tabData(0).toDate(), QDate(2024, 4, 1));
        // 20240401.jpg already belongs to 小红, so the moved file takes the _2 name, and her file is
        // still there.
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2024, 4, 1)).fileName, QStringLiteral("20240401_2.jpg"));
        QVERIFY(QFile::exists(Media::onePicRoot() + QStringLiteral("20240401.jpg")));
        // Look-ups go by the tab's day: the moved photo is still found there.
        f.clickTab(f.days(), 0);
        f.finish();
        QVERIFY(near(f.shown(), Qt::red));

        // A file that cannot be renamed: the reason is given, the photo keeps its day.
        QFile::remove(Media::onePicRoot() + QStringLiteral("20240210.jpg"));
        f.clickTab(f.days(), 1);
        // Cleared so that last() can only be this attempt's message.
        f.fake.prompter.clear();
        f.entry("N34")->trigger();
        form->datePicker()->setDate(QDate(2024, 2, 11));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY2(f.fake.prompter.last().startsWith(QStringLiteral("无法修改图片文件名：")),
                 qPrintable(f.fake.prompter.last()));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2024, 2, 10)).fileName, QStringLiteral("20240210.jpg"));
        QCOMPARE(f.days()->tabText(1), QStringLiteral("2024-02-10"));
        QVERIFY(form->isVisible());
    }

    void replaceShowsTheNewPicture()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.open();
        f.finish();
        // No answer is queued, so the replace is cancelled and the red photo stays.
        f.entry("N35")->trigger(); // cancelled
        QVERIFY(near(f.shown(), Qt::red));
        f.fake.files.answers.enqueue({f.source(Qt::blue, QStringLiteral("new.bmp"))});
        f.entry("N35")->trigger();
        QVERIFY(f.view()->isRunning());
        f.finish();
        QVERIFY(near(f.shown(), Qt::blue));
        // The stored name keeps the day but takes the new file's extension.
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2024, 2, 3)).fileName, QStringLiteral("20240203.bmp"));
    }

    void photosAreShownUpright()
    {
        Fixture f;
        // A landscape JPEG whose EXIF data says the camera was held upright.
        const QByteArray landscape = PictureFiles::encode(PictureFiles::solid(QSize(80, 40), Qt::red), "JPG", 100);
        const QString source = PictureFiles::write(f.t.dir.filePath(QStringLiteral("turned.jpg")),
                                                   PictureFiles::withOrientation(landscape, 6));
        QString error;
        QVERIFY2(AddDailyPhoto(f.t.dm, f.ming, QDate(2024, 2, 3), source, &error), qPrintable(error));
        f.open();
        f.finish();
        const QImage screen = f.view()->grab().toImage();
        const QPoint centre = f.view()->rect().center();
        QVERIFY(near(screen.pixelColor(centre + QPoint(0, 30)), Qt::red));  // 80 high
        QVERIFY(!near(screen.pixelColor(centre + QPoint(30, 0)), Qt::red)); // 40 wide
    }

    void aPhotoThatCannotBeReadIsReported()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.addPhoto(f.ming, QDate(2024, 2, 4), Qt::blue);
        // Overwrites the stored file with bytes that are not a picture.
        PictureFiles::write(Media::onePicRoot() + QStringLiteral("20240204.jpg"), "damaged");
        f.open();
        f.finish();
        f.clickTab(f.days(), 1);
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("无法读取图片文件 ")));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        // A failed read starts no transition.
        QVERIFY(!f.view()->isRunning());
        QVERIFY(near(f.shown(), Qt::red)); // the picture area keeps what it showed

        // In a slide show it is reported once and the show stops there.
        f.clickTab(f.days(), 0);
        f.finish();
        f.fake.prompter.clear();
        // N31 starts the slide show. The damaged day is read during the first hold, and once the
        // hold ends the failure is reported and the show stops.
        f.entry("N31")->trigger();
        f.settle();
        f.timeline.advance(DailyPhotoPage::kHoldMs);
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(!f.page->isPlaying());
        // Ten more holds produce no further report.
        f.timeline.advance(10 * DailyPhotoPage::kHoldMs);
        QCOMPARE(f.fake.prompter.shown.size(), 1);
    }

    void theSlideShowWrapsAndGoesOnWithTheCycle()
    {
        Fixture f;
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < colours.size(); ++i)
            f.addPhoto(f.ming, QDate(2024, 2, 1 + i), colours.at(i));
        // One effect is taken before the page opens, so the recorded effects start at position 2
        // of the cycle.
        DailyPhotoPage::effectCycle().take(); // the cycle goes on from wherever it stands
        f.open();
        f.finish();
        f.clickTab(f.days(), 1);
        f.finish();
        f.entry("N31")->trigger();
        QVERIFY(f.page->isPlaying());
        // While playing, the background turns dark grey; stopping returns it to black.
        QCOMPARE(f.view()->backgroundColor(), kDarkGrey);
        // Each hold runs from the show's start or from the end of the transition before.
        qint64 holdFrom = f.timeline.now();
        QObject::connect(f.view(), &TransitionView::transitionFinished, [&] { holdFrom = f.timeline.now(); });
        QList<int> shownDays;
        for (int step = 0; step < 10; ++step) {
            // The next day is already being read while the hold runs.
            QVERIFY(f.page->decoder()->isBusy()); // the next day is read during the hold
            const bool slowRead = step == 4;
            if (!slowRead)
                f.settle();
            // Advances to one millisecond before the hold ends, so no transition may have started
            // yet. The single millisecond after that starts it.
            f.timeline.advance(holdFrom + DailyPhotoPage::kHoldMs - 1 - f.timeline.now());
            QVERIFY(!f.view()->isRunning());
            f.timeline.advance(1);
            // At step 4 the decoder is not settled first. The hold ends with no photo ready, and
            // the transition only starts after settle().
            if (slowRead) {
                // The hold is over before the photo was read: it comes in once it is.
                QVERIFY(!f.view()->isRunning());
                f.settle();
            }
            QVERIFY(f.view()->isRunning());
            f.finish();
            shownDays.append(f.days()->currentIndex());
            QVERIFY(near(f.shown(), colours.at(f.days()->currentIndex())));
        }
        // The show starts on day 1, so it goes 2, 0, 1 and wraps over the three days.
        QCOMPARE(shownDays, (QList<int>{2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
        QList<int> expected;
        // Twelve transitions ran: the first showing, the click on day 1 and ten show steps. The
        // formula keeps each position within 1..kLength, so position kLength + 1 wraps to 1.
        for (int position = 2; position <= 13; ++position)
            expected.append(int(TransitionCycle::effectAt((position - 1) % TransitionCycle::kLength + 1)));
        QCOMPARE(f.effects, expected);
    }

    void theSlideShowStopsOnEachStopEvent_data()
    {
        QTest::addColumn<int>("event");
        QTest::newRow("click on the picture") << 0;
        QTest::newRow("opening the menu") << 1;
        QTest::newRow("leaving the page") << 2;
        QTest::newRow("a month picked") << 3;
        QTest::newRow("a day picked") << 4;
    }
    void theSlideShowStopsOnEachStopEvent()
    {
        QFETCH(int, event);
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 1), Qt::red);
        f.addPhoto(f.ming, QDate(2024, 2, 2), Qt::green);
        f.open();
        f.finish();
        f.entry("N31")->trigger();
        f.settle();
        // After the hold, a transition is 100 ms under way.
        f.timeline.advance(DailyPhotoPage::kHoldMs + 100); // in the middle of a transition
        QVERIFY(f.view()->isRunning());
        switch (event) {
        case 0:
            QTest::mouseClick(f.view(), Qt::LeftButton);
            break;
        case 1:
            Q_EMIT f.page->menu()->aboutToShow();
            break;
        case 2:
            f.page->hide();
            break;
        case 3:
            f.clickTab(f.months(), 1);
            break;
        case 4:
            f.clickTab(f.days(), 0);
            break;
        }
        // Any of the events stops the show and sets the background back to black.
        QVERIFY(!f.page->isPlaying());
        QCOMPARE(f.view()->backgroundColor(), QColor(Qt::black));
        f.finish();
        const int transitions = int(f.effects.size());
        const int day = f.days()->currentIndex();
        // Ten more holds after the stop must start no transition and keep the selected day.
        f.timeline.advance(10 * DailyPhotoPage::kHoldMs);
        QCOMPARE(f.effects.size(), transitions);
        QCOMPARE(f.days()->currentIndex(), day);
    }

    void theMenuOpensTheFolderAndThePhotoOutside()
    {
        Fixture f;
        f.addPhoto(f.ming, QDate(2024, 2, 3), Qt::red);
        f.open();
        // N37 opens the photo folder, N38 opens the photo and N39 opens it with a chosen program.
        for (const char *name : {"N37", "N38", "N39"})
            f.entry(name)->trigger();
        // The folder is passed through cleanPath, while the photo's path is passed as stored.
        QCOMPARE(f.fake.desktop.folders, QStringList{QDir::cleanPath(Media::onePicRoot())});
        const QString photo = Media::onePicRoot() + QStringLiteral("20240203.jpg");
        QCOMPARE(f.fake.desktop.opened, QStringList{photo});
        QCOMPARE(f.fake.desktop.chosen, QStringList{photo});
        QVERIFY(f.fake.prompter.shown.isEmpty());

        // Nothing could be started, the chosen program included (a cancelled chooser is
        // no failure, and the seam says so): the user is told each time.
        f.fake.desktop.programsStart = false;
        for (const char *name : {"N37", "N38", "N39"})
            f.entry(name)->trigger();
        QCOMPARE(f.fake.prompter.texts(),
                 (QStringList{QStringLiteral("无法打开文件夹：%1").arg(QDir::toNativeSeparators(QDir::cleanPath(Media::onePicRoot()))),
                              QStringLiteral("无法打开文件：%1").arg(QDir::toNativeSeparators(photo)),
                              QStringLiteral("无法用所选的程序打开文件：%1").arg(QDir::toNativeSeparators(photo))}));
    }

    void theAlbumOpensForTheChosenBaby()
    {
        Fixture f;
        f.open();
        f.choose(QStringLiteral("RzComboBox9"), QStringLiteral("小红"));
        QString shownFor;
        // Triggering the album entry opens a modal dialog and blocks. This zero timer runs inside
        // that dialog's event loop: it reads the baby shown there and rejects the dialog, so
        // trigger() returns.
        QTimer::singleShot(0, [&shownFor] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shownFor = dialog->findChild<QComboBox *>(QStringLiteral("albumBaby"))->currentText();
                dialog->reject();
            }
        });
        f.entry("MakeAlbum")->trigger();
        QCOMPARE(shownFor, QStringLiteral("小红"));
    }
};

// A full application object, since the page's widgets are shown and grabbed.
QTEST_MAIN(TstDailyPhotoPage)
#include "tst_dailyphotopage.moc"

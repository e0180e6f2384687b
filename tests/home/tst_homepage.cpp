/*
 * Exercises the home page end to end on a temporary database, with a fake clock, timeline and
 * services passed in through an AppContext. HomeFixture seeds one baby's records on 16 December of
 * earlier years, then builds the page, turns records on and blocks until the memory strip has
 * loaded. Each test then reads the baby cards, the strip, the reminders and the signals the page
 * emits. Pictures are real JPG files written into the media folders, so thumbnails and the avatar
 * go through the page's worker reads. Time moves only when a test sets the clock and advances the
 * timeline.
 */
#include "diary/thumbnails.h"
#include "home/ui/babycard.h"
#include "home/ui/homepage.h"
#include "home/ui/memorystrip.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/faketimeline.h"
#include "tests/support/picturefiles.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"
#include "widgets/viewers/tform20.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The home page on a real database on 16 December 2026, with a family's records of
// earlier years: a daily photo, a theme with two pictures and a diary page, a saying
// and a first, all of this day; and a reminder today.
struct HomeFixture
{
    // The page's "now" is 10:00 on 16 December 2026, so every record dated 16 December of an
    // earlier year is a same-day memory. Setting this alone changes nothing until the timeline is
    // advanced.
    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    // Drives the page's timers; advancing it is what makes the page look at the clock again.
    FakeTimeline timeline;
    TempDatabase t;
    FakeServices fake;
    // Declared after t and fake because it is built from their members. page is declared after it,
    // so the page is destroyed before the context it was given.
    AppContext context{t.dm, fake.services(), {}};
    std::unique_ptr<HomePage> page;
    int ming = 0;
    int theme = 0;
    QStringList themePictures;

    void addRecords()
    {
        ming = t.addBaby(QStringLiteral("小明"));
        // A birth at 2022-10-08 08:00 gives an age on 16 December 2026 of 4 years, 2 months and 8
        // days: 2026-10-08 completes four years, 2026-12-08 two more months, and eight days
        // remain.
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?), (?, '性别', '男'), "
                                   "(?, '头像', '1_ming.jpg')"),
                    {ming, QStringLiteral("2022-10-08 08:00:00"), ming, ming});
        // The avatar named in the previous row must exist as a file. It is solid green so a test
        // can check one pixel of the loaded picture.
        writePicture(Media::imagesDir() + QStringLiteral("1_ming.jpg"), Qt::green);
        // A height dated this month, so the card has a height to show.
        t.dm.RunSql(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, 102.0)"), {ming, QDate(2026, 12, 1)});
        // A daily photo exactly two years back, with its file in the daily-photo folder.
        writePicture(Media::onePicRoot() + QStringLiteral("20241216.jpg"), Qt::red);
        t.dm.RunSql(QStringLiteral("insert into onepic (xmid, datee, fn) values (?, ?, '20241216.jpg')"), {ming, QDate(2024, 12, 16)});
        t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, '月亮跟着我走')"),
                    {ming, QDate(2023, 12, 16)});
        t.dm.RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong) values (?, ?, '第一次堆雪人')"), {ming, QDate(2024, 12, 16)});
        // The theme's two pictures go into the folder named by the theme row's tupianDir value.
        for (const char *name : {"a.jpg", "b.jpg"})
            themePictures.append(writePicture(Media::picsRoot() + QStringLiteral("20251216/") + QLatin1String(name), Qt::blue));
        // A theme one year back with both flags set, which puts two picture items and one diary
        // item into the strip.
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title, datee, tupianDir, tupianFlag, rijiName, rijiFlag) "
                                   "values ('初雪', ?, '20251216', 1, '20251216.rtf', 1)"),
                    {QDateTime(QDate(2025, 12, 16), QTime(0, 0))});
        // Read at once, before any other insert changes lastInsertId.
        theme = int(t.db().lastInsertId());
        // A reminder at 15:00 on the shown day, not repeating, for the reminders label.
        t.dm.RunSql(QStringLiteral("insert into tixing (datee, shengyin, neirong, chongfu) values (?, '', '体检', 0)"),
                    {QDateTime(QDate(2026, 12, 16), QTime(15, 0))});
    }

    static QString writePicture(const QString &path, const QColor &colour)
    {
        // Under a fresh database the media folders may not exist yet; mkpath creates every missing
        // level.
        QDir().mkpath(QFileInfo(path).path());
        return PictureFiles::write(path, PictureFiles::encode(PictureFiles::solid(QSize(64, 48), colour), "JPG"));
    }

    // Creates the page and shows it at 900 by 900, switches records on, and waits for the strip to
    // load. A second call replaces the earlier page.
    HomePage &open()
    {
        page = std::make_unique<HomePage>(context);
        page->resize(900, 900);
        page->show();
        page->setRecordsShown(true);
        // The strip is read on workers; without this wait, captions would be taken from an
        // unfinished list.
        page->memories()->waitUntilLoaded();
        return *page;
    }

    QListWidget *strip() const { return page->memories()->list(); }
    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < strip()->count(); ++i)
            list.append(strip()->item(i)->text());
        return list;
    }
    void click(QListWidget *list, int row)
    {
        // A row below the fold has its rectangle outside the viewport, so scrolling first keeps
        // the click on the row.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

class TstHomePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachBabysDayOnItsCard()
    {
        HomeFixture f;
        f.addRecords();
        HomePage &page = f.open();
        QCOMPARE(page.cards().size(), 1);
        BabyCard *card = page.cards().first();
        // The next solar birthday, 2027-10-08, is 16 days to the end of December, 273 days through
        // September 2027 and 7 more: 296, when the baby turns 5.
        QVERIFY(card->foldButton()->text().startsWith(QStringLiteral("小明  4岁2个月8天")));
        const QString facts = card->facts()->text();
        for (const char *part : {"今天 4岁2个月8天", "公历生日还有296天（满5岁）", "农历生日还有", "身高 102.0 厘米（", "约第"})
            QVERIFY2(facts.contains(QString::fromUtf8(part)), qPrintable(facts));
        QVERIFY(card->doseList()->count() > 0);
        QVERIFY(card->lastFirst()->text().contains(QStringLiteral("第一次堆雪人")));
        QTRY_VERIFY(!card->avatar()->pixmap().isNull()); // read on a worker
        // The avatar is solid green, so a point inside it reads a green component near 255.
        QCOMPARE(card->avatar()->pixmap().toImage().pixelColor(24, 20).green() > 200, true);
        QVERIFY2(page.reminders()->text().contains(QStringLiteral("今天 15:00  体检")), qPrintable(page.reminders()->text()));
    }

    // The strip holds everything of this day, newest year first, each with its words;
    // the pictures' thumbnails arrive from the workers.
    void thisDayInEarlierYearsWithThumbnails()
    {
        HomeFixture f;
        f.addRecords();
        f.open();
        QCOMPARE(f.page->memories()->heading()->text(), QStringLiteral("那年今天"));
        const QStringList captions = f.captions();
        // Six items: two theme pictures and the theme's diary page from 2025, the daily photo and
        // the first from 2024, and the saying from 2023.
        QCOMPARE(captions.size(), 6);
        QCOMPARE(captions.at(0), QStringLiteral("1年前的今天\n主题图片：初雪"));
        QCOMPARE(captions.at(1), QStringLiteral("1年前的今天\n主题图片：初雪"));
        QCOMPARE(captions.at(2), QStringLiteral("1年前的今天\n日记：初雪"));
        // The two items of 2024 may come in either order, so only their presence is checked.
        QVERIFY(captions.contains(QStringLiteral("2年前的今天\n小明 每日一相")));
        QVERIFY(captions.contains(QStringLiteral("2年前的今天\n小明 第一次：第一次堆雪人")));
        QCOMPARE(captions.at(5), QStringLiteral("3年前的今天\n小明 童言：月亮跟着我走"));
        // A cell with no thumbnail. Rows 0 and 1 are the theme pictures and row 3 is expected to
        // be the daily photo, since the first has no picture. Each must differ from the empty
        // cell, which holds only once the workers' results have been set.
        const QImage empty = EmptyThumbnailCell();
        for (int row : {0, 1, 3}) {
            const QImage shown = f.strip()->item(row)->icon().pixmap(kThumbnailCellSize).toImage();
            QVERIFY2(shown.convertToFormat(empty.format()) != empty, qPrintable(captions.at(row)));
        }
    }

    // A picture opens in the viewer among its theme's pictures; a diary page, a saying,
    // a first and a dose name where they live.
    void clicksOpenEachItemWhereItLives()
    {
        HomeFixture f;
        f.addRecords();
        f.open();
        // Row 1 is the theme's second picture. The viewer opens at index 1 among the theme's
        // pictures, not on that picture alone.
        f.click(f.strip(), 1);
        QVERIFY(f.page->pictureViewer() && f.page->pictureViewer()->isVisible());
        QCOMPARE(f.page->pictureViewer()->index(), 1);
        f.page->pictureViewer()->close();

        // The spies start after the picture click, so they count only the clicks below.
        QSignalSpy themes(f.page.get(), &HomePage::themeChosen);
        QSignalSpy sayings(f.page.get(), &HomePage::sayingChosen);
        QSignalSpy firsts(f.page.get(), &HomePage::firstChosen);
        QSignalSpy doses(f.page.get(), &HomePage::doseChosen);
        // Row 2 is the diary page. It is handed on as the theme's id instead of opening the
        // viewer.
        f.click(f.strip(), 2);
        QCOMPARE(themes.size(), 1);
        QCOMPARE(themes.first().at(0).toInt(), f.theme);
        f.click(f.strip(), 5);
        QCOMPARE(sayings.size(), 1);
        QCOMPARE(sayings.first().at(0).toInt(), f.ming);
        // The first of 2024 may sit at row 3 or 4, so it is found by its text.
        for (int row = 0; row < f.strip()->count(); ++row) {
            if (f.strip()->item(row)->text().contains(QStringLiteral("第一次堆雪人")))
                f.click(f.strip(), row);
        }
        QCOMPARE(firsts.size(), 1);
        QCOMPARE(firsts.first().at(0).toInt(), f.ming);
        QListWidget *doseList = f.page->cards().first()->doseList();
        f.click(doseList, 0);
        QCOMPARE(doses.size(), 1);
        QCOMPARE(doses.first().at(0).toInt(), f.ming);
        QVERIFY(!doses.first().at(1).toString().isEmpty());
        QCOMPARE(f.page->pictureViewer()->isVisible(), false);
    }

    void anEmptyDayStillSaysSomething()
    {
        HomeFixture f;
        // A baby with no birth date and no records of any kind, and no reminder.
        f.t.addBaby(QStringLiteral("小红"));
        f.open();
        QCOMPARE(f.strip()->count(), 0);
        QVERIFY(f.page->memories()->heading()->text().contains(QStringLiteral("还没有记录")));
        QVERIFY(f.page->cards().first()->facts()->text().contains(QStringLiteral("还没有填写出生日期")));
        QVERIFY(f.page->reminders()->isHidden());
    }

    // A record added elsewhere shows when the page is shown again; at midnight the page
    // moves on by itself; a folded card stays folded.
    void followsChangesTheClockAndTheFolds()
    {
        HomeFixture f;
        f.addRecords();
        f.open();
        QTest::mouseClick(f.page->cards().first()->foldButton(), Qt::LeftButton);
        QVERIFY(f.page->cards().first()->isFolded());

        // Written straight to the database, out of the page's sight; only pageShown makes the page
        // read it again.
        f.t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, '我是大哥哥')"),
                      {f.ming, QDate(2025, 12, 16)});
        f.page->pageShown();
        f.page->memories()->waitUntilLoaded();
        QVERIFY(f.captions().contains(QStringLiteral("1年前的今天\n小明 童言：我是大哥哥")));
        QVERIFY(f.page->cards().first()->isFolded());

        // A minute of timer time passes with the clock still on the 16th, so the shown day stays.
        f.timeline.advance(60 * 1000); // the same day: nothing moves
        QCOMPARE(f.page->shownDay(), QDate(2026, 12, 16));
        // Only the clock moves, to 20 seconds past midnight. The page notices it at the next tick
        // below.
        f.clock.set(QDateTime(QDate(2026, 12, 17), QTime(0, 0, 20)));
        f.timeline.advance(60 * 1000);
        QCOMPARE(f.page->shownDay(), QDate(2026, 12, 17));
        f.page->memories()->waitUntilLoaded();
        // No earlier year has an item on 17 December. The nearest day, 16 December, one day
        // before, is used and named in the heading and the captions.
        QVERIFY2(f.page->memories()->heading()->text().contains(QStringLiteral("离今天最近的一天：往年的12月16日")),
                 qPrintable(f.page->memories()->heading()->text()));
        QVERIFY(f.captions().contains(QStringLiteral("2年前的12月16日\n小明 每日一相")));
        // The age moves on by one day as well: 4 years, 2 months and 9 days.
        QVERIFY(f.page->cards().first()->facts()->text().contains(QStringLiteral("4岁2个月9天")));
    }

    // 注销: nothing of a baby stays on the page, and no thumbnail still on its way
    // arrives after it.
    void clearedWhenTheRecordsAreHidden()
    {
        HomeFixture f;
        f.addRecords();
        f.open();
        f.click(f.strip(), 0);
        QVERIFY(f.page->pictureViewer()->isVisible());
        // Turning records on again starts a new read. Its thumbnails are still on their way when
        // records are turned off on the next line.
        f.page->setRecordsShown(true);
        f.page->setRecordsShown(false); // before the thumbnails of the new reading arrive
        QVERIFY(f.page->cards().isEmpty());
        QCOMPARE(f.strip()->count(), 0);
        QVERIFY(f.page->memories()->heading()->text().isEmpty());
        QVERIFY(f.page->reminders()->text().isEmpty());
        QVERIFY(!f.page->pictureViewer()->isVisible());
        // Waiting for the load and 50 ms more gives any late worker result time to arrive; the
        // strip must still be empty.
        f.page->memories()->waitUntilLoaded();
        QTest::qWait(50);
        QCOMPARE(f.strip()->count(), 0);
        f.timeline.advance(60 * 1000);
        f.clock.set(QDateTime(QDate(2026, 12, 17), QTime(0, 0, 20)));
        // The day changes while records are off, and no card comes back.
        f.timeline.advance(60 * 1000); // midnight behind the login reads nothing
        QVERIFY(f.page->cards().isEmpty());
    }

    void thePictureIsTheBackgroundOrTheHeader()
    {
        HomeFixture f;
        // No records are added: the picture mode does not depend on them.
        f.open();
        QVERIFY(!f.page->pictureAsHeader());
        QTest::mouseClick(f.page->pictureModeButton(), Qt::LeftButton);
        QVERIFY(f.page->pictureAsHeader());
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("homePicture")), QStringLiteral("header"));
        // A second page on the same context reads the stored setting when it is constructed.
        HomePage again(f.context);
        QVERIFY(again.pictureAsHeader());
    }
};

QTEST_MAIN(TstHomePage)
#include "tst_homepage.moc"

/*
 * Runs the photo import end to end against a temporary database, a temporary media tree and a
 * folder of generated phone photos. Each test builds a Fixture, scans the phone folder against the
 * library's stored hashes, builds the default plan and runs PhotoImporter until it emits finished.
 * The summary is then checked against the onepic and tupianriji rows, the files under the media
 * roots and the photohash table. Fixture's checks compare files with rows and content hashes, so a
 * partial copy or an orphaned row or file fails the test.
 */
#include "dailyphoto/dailyphotos.h"
#include "diary/themes.h"
#include "photoimport/photoimporter.h"
#include "storage/mediafolders.h"
#include "tests/photoimport/photofolder.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

// The import on the copy engine: files first, rows second; a cancel or a refused row
// leaves only whole files with their rows; duplicates and days that have their photo
// are left alone.
class TstPhotoImporter : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        TempDatabase t;
        PhotoFolder phone;
        // Id of the baby row created in the constructor; every plan and onepic row in these tests
        // refers to it.
        int baby = 0;

        Fixture()
        {
            // Media folders must exist before anything copies into onePicRoot or picsRoot.
            t.makeMediaFolders();
            baby = t.addBaby(QStringLiteral("小明"));
        }

        // Photos of 1, 2 and 3 May, two a day, dated by their names.
        void threeDays(const QSize &size = QSize(64, 48))
        {
            // Names come out as IMG_20240501_100000.jpg to IMG_20240503_150000.jpg, hour × 10000
            // giving HHMMSS; the hue differs for each of the six photos, so no two share a content
            // hash.
            for (int day = 1; day <= 3; ++day)
                for (int hour : {10, 15})
                    phone.jpeg(QStringLiteral("DCIM/IMG_202405%1_%2.jpg")
                                   .arg(day, 2, 10, QLatin1Char('0'))
                                   .arg(hour * 10000),
                               QColor::fromHsv(day * 60 + hour, 200, 200), true, size);
        }

        ScanResult scan()
        {
            ScanToken token;
            // The library view is built from the hashes already stored, so anything saved with
            // SavePhotoHashes counts as a duplicate in the scan.
            return ScanFolder(phone.dir.path(), CurrentLibrary(StoredPhotoHashes(t.dm)), token);
        }

        ImportSummary run(const ImportPlan &plan, const std::function<void(PhotoImporter &)> &setUp = {})
        {
            PhotoImporter importer(t.dm);
            if (setUp)
                setUp(importer);
            // The spy is attached before start, and wait is used only when it is still empty, in
            // case finished is emitted before start returns.
            QSignalSpy done(&importer, &PhotoImporter::finished);
            if (!importer.start(plan))
                qFatal("the importer refused to start");
            if (done.isEmpty() && !done.wait(30000))
                qFatal("the import did not end");
            return done.first().first().value<ImportSummary>();
        }

        QStringList onePicFiles() const
        {
            // Hidden files are listed too, so a leftover hidden pending file would break the
            // comparison with rows.
            return QDir(Media::onePicRoot()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }
        QStringList rowNames() { return ColumnValues(t.dm, QStringLiteral("select fn as v from onepic order by fn")); }
        QStringList themeTitles()
        {
            return ColumnValues(t.dm, QStringLiteral("select title as v from tupianriji order by datee"));
        }
        // Every picture in the theme folders, each the same bytes as a photo of the phone.
        int wholeThemeFiles()
        {
            QSet<QByteArray> sources;
            for (const QString &p : ListImportableFiles(phone.dir.path()))
                sources.insert(ContentHash(p));
            int count = 0;
            QDirIterator it(Media::picsRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // A theme file matching no source hash means a truncated or foreign copy; qFatal
                // stops the whole run.
                if (!sources.contains(ContentHash(path)))
                    qFatal("a theme file that is no whole photo: %s", qPrintable(path));
                ++count;
            }
            return count;
        }
        // Each daily photo file has its row and each row its file.
        void checkRowsMatchFiles()
        {
            QCOMPARE(onePicFiles(), rowNames());
        }
    };

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ImportSummary>(); }

    void daysBecomeDailyPhotosAndThemesAndADayWithItsPhotoIsLeftAlone()
    {
        Fixture f;
        f.threeDays();
        f.t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values ('2024-05-02', ?, 'old.jpg')"),
                      {f.baby});
        PictureFiles::write(DailyPhotoPath(QStringLiteral("old.jpg")), "the parent's own photo");
        const int existingTheme = CreateTheme(f.t.dm, QStringLiteral("五一"), QDateTime(QDate(2024, 5, 1), QTime()),
                                              QStringLiteral("旅游"));

        // Day 0 (1 May) is matched to the existing 五一 theme; days 1 and 2 each start with a theme
        // of their own until joined.
        ImportPlan plan = DefaultImportPlan(f.t.dm, f.baby, f.scan());
        QCOMPARE(plan.days.size(), 3);
        QCOMPARE(plan.days[1].dailyPhoto, -1); // has its photo: left alone
        QCOMPARE(plan.themes[plan.days[0].theme].existingId, existingTheme);
        QVERIFY(JoinWithDayBefore(plan, 2)); // 2 and 3 May: one trip
        QCOMPARE(plan.themes.size(), 2);
        QCOMPARE(plan.themes.last().title, QStringLiteral("2024年5月2日至5月3日"));
        plan.days[1].dailyPhoto = plan.days[1].themeFiles.first(); // asked, but not to replace: still left alone

        const ImportSummary summary = f.run(plan);
        // Two daily photos (1 and 3 May) and all six pictures copied; only the joined 2–3 May
        // theme is created, 1 May reusing 五一; the one skip is 2 May's daily photo.
        QCOMPARE(summary.dailyPhotos, 2);
        QCOMPARE(summary.themePictures, 6);
        QCOMPARE(summary.themesCreated, 1);
        QCOMPARE(summary.skipped.size(), 1);
        QVERIFY(summary.text().contains(QStringLiteral("这一天已有每日一相")));
        QCOMPARE(f.rowNames(), (QStringList{QStringLiteral("20240501.jpg"), QStringLiteral("20240503.jpg"),
                                            QStringLiteral("old.jpg")}));
        f.checkRowsMatchFiles();
        QCOMPARE(f.themeTitles(), (QStringList{QStringLiteral("五一"), QStringLiteral("2024年5月2日至5月3日")}));
        QCOMPARE(f.wholeThemeFiles(), 6);
        QCOMPARE(f.t.count(QStringLiteral("photohash")), 8);
    }

    void photosAlreadyInPipaluAreNotImportedTwice()
    {
        Fixture f;
        f.threeDays();
        // One photo came in by hand before any import: the library learns its hash lazily.
        const QString byHand = ListImportableFiles(f.phone.dir.path()).first();
        QVERIFY(QFile::copy(byHand, DailyPhotoPath(QStringLiteral("20240101.jpg"))));
        f.t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values ('2024-01-01', ?, '20240101.jpg')"),
                      {f.baby});

        const ScanResult first = f.scan();
        // The hand-copied photo already in onepic is found by hash although no hash was stored for
        // it.
        QCOMPARE(first.duplicates(), 1);
        SavePhotoHashes(f.t.dm, first.library);
        f.run(DefaultImportPlan(f.t.dm, f.baby, first));

        const ScanResult again = f.scan();
        // After the first import every one of the six phone photos is known to the library.
        QCOMPARE(again.duplicates(), 6);
        const ImportPlan plan = DefaultImportPlan(f.t.dm, f.baby, again);
        for (const DayChoice &day : plan.days) {
            QCOMPARE(day.dailyPhoto, -1);
            QVERIFY(day.themeFiles.isEmpty());
        }
        const ImportSummary summary = f.run(plan);
        QCOMPARE(summary.dailyPhotos + summary.themePictures, 0);
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 3);
    }

    void aCancelHalfWayLeavesOnlyWholeFilesWithTheirRows()
    {
        Fixture f;
        f.threeDays(QSize(900, 700)); // several blocks a file
        const ImportPlan plan = DefaultImportPlan(f.t.dm, f.baby, f.scan());
        const ImportSummary summary = f.run(plan, [](PhotoImporter &importer) {
            importer.copyJob().blockHook = [&importer](const Media::CopyProgress &p) {
                // fileIndex counts from zero, so the cancel comes once the fifth file has started
                // copying: three daily photos and one theme picture are whole, and the fifth is
                // cut off.
                if (p.fileIndex == 4 && p.fileBytesDone > 0)
                    importer.cancel();
            };
        });
        QVERIFY(summary.cancelled);
        QCOMPARE(summary.dailyPhotos, 3); // the daily photos come first in the batch
        QCOMPARE(summary.themePictures, 1);
        // The five skips are the theme pictures not copied whole: the interrupted fifth file and
        // the four after it.
        QCOMPARE(summary.skipped.size(), 5);
        QVERIFY(summary.text().contains(QStringLiteral("导入已取消")));
        f.checkRowsMatchFiles();
        QCOMPARE(f.wholeThemeFiles(), 1);
        // Only the theme that got a picture stays.
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 1);
        // No pending marker may remain in the daily photo folder after a cancel.
        QVERIFY(!QFile::exists(Media::onePicRoot() + QStringLiteral(".pipalu-dailyphoto-pending")));
    }

    void aRowTheDatabaseRefusesTakesItsCopyBack()
    {
        Fixture f;
        f.threeDays();
        // The trigger aborts only 2 May's onepic insert, so that one row fails while the others
        // commit.
        f.t.db().exec(QStringLiteral("create trigger refuse before insert on onepic when new.datee like '2024-05-02%'"
                                     " begin select raise(abort, 'refused'); end"));
        const ImportSummary summary = f.run(DefaultImportPlan(f.t.dm, f.baby, f.scan()));
        QCOMPARE(summary.dailyPhotos, 2);
        QCOMPARE(summary.skipped.size(), 1);
        QVERIFY(summary.skipped.first().file.contains(QLatin1String("IMG_20240502")));
        QVERIFY(!summary.skipped.first().reason.isEmpty());
        QCOMPARE(f.rowNames(), (QStringList{QStringLiteral("20240501.jpg"), QStringLiteral("20240503.jpg")}));
        // Rows and files still match, so the daily photo copy whose row was refused is gone from
        // onePicRoot.
        f.checkRowsMatchFiles();
        // Theme pictures are unaffected by the refused daily photo row: all six are there.
        QCOMPARE(f.wholeThemeFiles(), 6);
    }
};

QTEST_GUILESS_MAIN(TstPhotoImporter)
#include "tst_photoimporter.moc"

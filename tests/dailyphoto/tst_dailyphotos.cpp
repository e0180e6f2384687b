/*
 * Tests the daily-photo functions against a PhotoFixture, which supplies a temporary database
 * (f.t.dm), the onepic folder under Media::onePicRoot(), and the babies f.ming and f.hong. Each
 * test sets up files and rows, either directly through the fixture or through AddDailyPhoto, then
 * calls the function under test. It then checks both the onepic table and the folder, reading each
 * file's colour so that a swapped or overwritten file is caught. Failures are injected with
 * refuseWrites, breakFolder, and a forked child that ends at a DailyPhotoStep hook. Together these
 * checks require every row to keep pointing at an existing file holding its own photo, with
 * RemoveOrphanDailyPhotos clearing whatever no row names.
 */
#include "dailyphoto/dailyphotos.h"
#include "tests/dailyphoto/photofixture.h"

#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// As the expected names show, photo files are named after the day, so these two days give the base
// names 20110503 and 20110601.
const QDate kDay(2011, 5, 3);
const QDate kFreeDay(2011, 6, 1);

// Returns every stored fn, sorted and with duplicates kept; the kill test compares it with a
// sorted folder listing after removing duplicates, so the order here matters.
QStringList storedNames(TDM &dm)
{
    return ColumnValues(dm, QStringLiteral("select fn as v from onepic order by fn"));
}

// Keeps the order DailyPhotosOf returned, so comparisons against it also check the listing order.
QStringList namesOf(const QList<DailyPhoto> &photos)
{
    QStringList names;
    for (const DailyPhoto &p : photos)
        names.append(p.fileName);
    return names;
}
} // namespace

class TstDailyPhotos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row puts the given files in the folder and hong rows on kDay, then expects the first
    // free name: the plain day name, then _2, _3 and so on. A file or a row holding a name in any
    // letter case takes it: the JPG file blocks the plain name and the row blocks _2, giving _3.
    // Gaps are reused, and a different extension starts again at the plain name.
    void freeNamesSkipEveryNameARowOrAFileHas_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing there") << QStringList() << QStringList() << ".jpg" << "20110503.jpg";
        QTest::newRow("a file of another day") << QStringList{"20110504.jpg"} << QStringList() << ".jpg"
                                               << "20110503.jpg";
        QTest::newRow("a file of the day") << QStringList{"20110503.jpg"} << QStringList() << ".jpg"
                                           << "20110503_2.jpg";
        QTest::newRow("a row of the day, its file missing") << QStringList() << QStringList{"20110503.jpg"} << ".jpg"
                                                            << "20110503_2.jpg";
        QTest::newRow("letter case does not make a name free") << QStringList{"20110503.JPG"} << QStringList{"20110503_2.jpg"}
                                                               << ".jpg" << "20110503_3.jpg";
        QTest::newRow("another extension is free") << QStringList{"20110503.jpg"} << QStringList() << ".bmp"
                                                   << "20110503.bmp";
        QTest::newRow("a gap is used") << QStringList{"20110503.jpg", "20110503_3.jpg"} << QStringList() << ".jpg"
                                       << "20110503_2.jpg";
        QTest::newRow("no extension") << QStringList{"20110503"} << QStringList() << "" << "20110503_2";
    }
    void freeNamesSkipEveryNameARowOrAFileHas()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, rows);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        PhotoFixture f;
        for (const QString &name : files)
            f.addFile(name, Qt::gray);
        for (const QString &name : rows)
            f.addRow(f.hong, kDay, name);
        // FreeDailyPhotoName takes no baby, so the hong rows block names for every baby.
        QCOMPARE(FreeDailyPhotoName(f.t.dm, kDay, extension), expected);
    }

    void twoBabiesPhotosOfOneDayKeepTheirOwnFiles()
    {
        PhotoFixture f;
        QString error;
        // The first baby to add takes the plain day name and the second gets _2; the colours prove
        // that each file holds its own source.
        QVERIFY2(AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_1.jpg", Qt::red), &error), qPrintable(error));
        QVERIFY2(AddDailyPhoto(f.t.dm, f.hong, kDay, f.source("IMG_2.jpg", Qt::blue), &error), qPrintable(error));
        const DailyPhoto ming = DailyPhotoOn(f.t.dm, f.ming, kDay);
        const DailyPhoto hong = DailyPhotoOn(f.t.dm, f.hong, kDay);
        QCOMPARE(ming.fileName, QStringLiteral("20110503.jpg"));
        QCOMPARE(hong.fileName, QStringLiteral("20110503_2.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(ming.fileName), Qt::red));
        QVERIFY(sameColour(PhotoFixture::colourOf(hong.fileName), Qt::blue));
        QCOMPARE(DailyPhotoCount(f.t.dm, f.ming), 1);

        // A second photo of the day for the same baby is refused before anything is copied.
        QVERIFY(!AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_3.jpg", Qt::green), &error));
        QCOMPARE(error, QStringLiteral("该日期的照片已存在，不能再添加"));
        // Exactly two files in the folder shows that the refused third add copied nothing.
        QCOMPARE(QDir(Media::onePicRoot()).entryList(QDir::Files).size(), 2);
    }

    void aFileThatIsNoPictureOrCannotBeCopiedAddsNothing()
    {
        PhotoFixture f;
        // The file has a picture extension but holds text, so a valid name alone must not be
        // enough to add it; only the start of the error is compared.
        const QString text = PictureFiles::write(f.t.dir.filePath(QStringLiteral("notes.jpg")), "not a picture");
        QString error;
        QVERIFY(!AddDailyPhoto(f.t.dm, f.ming, kDay, text, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法读取图片文件")), qPrintable(error));
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 0);
        QVERIFY(QDir(Media::onePicRoot()).isEmpty());

        const QString picture = f.source("IMG_1.jpg", Qt::red);
        // After breakFolder the add fails with some error, and no row is left behind.
        f.breakFolder();
        QVERIFY(!AddDailyPhoto(f.t.dm, f.ming, kDay, picture, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 0);
    }

    void aRefusedRowTakesItsCopyBack()
    {
        PhotoFixture f;
        // With row inserts refused, the DbError is expected to reach the caller instead of a false
        // return, and the copy already made must be gone from the folder.
        f.refuseWrites("insert");
        QString error;
        QVERIFY_THROWS_EXCEPTION(DbError, AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_1.jpg", Qt::red), &error));
        QVERIFY(QDir(Media::onePicRoot()).isEmpty());
    }

    void deleteKeepsAFileAnotherRowNames()
    {
        // ming's row is deleted, yet the file stays because hong's row names it in capitals; one
        // remaining row shows that only ming's row went.
        PhotoFixture f;
        // Stored before names were kept apart: both rows name one file (one in capitals,
        // which on another file system is the same file).
        f.addFile(QStringLiteral("20110503.jpg"), Qt::red);
        f.addRow(f.ming, kDay, QStringLiteral("20110503.jpg"));
        f.addRow(f.hong, kDay, QStringLiteral("20110503.JPG"));
        QVERIFY(DeleteDailyPhoto(f.t.dm, f.ming, kDay).isEmpty());
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).id, 0);
        QVERIFY(PhotoFixture::exists(QStringLiteral("20110503.jpg")));
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 1);

        // The last row naming a file takes it along; other files stay.
        const QDate day = kDay.addDays(1);
        f.addFile(QStringLiteral("20110504.jpg"), Qt::blue);
        f.addRow(f.ming, day, QStringLiteral("20110504.jpg"));
        f.addRow(f.hong, day, QStringLiteral("20110504.jpg"));
        // Deleting one of two rows that share a file keeps the file. Deleting the second removes
        // it, leaving only 20110503.jpg, which hong's upper-case row still names.
        QVERIFY(DeleteDailyPhoto(f.t.dm, f.hong, day).isEmpty());
        QVERIFY(PhotoFixture::exists(QStringLiteral("20110504.jpg")));
        QVERIFY(DeleteDailyPhoto(f.t.dm, f.ming, day).isEmpty());
        QCOMPARE(QDir(Media::onePicRoot()).entryList(QDir::Files), QStringList{QStringLiteral("20110503.jpg")});
    }

    void deleteNeverReachesOutsideTheFolder()
    {
        PhotoFixture f;
        const QString outside = f.source("keep.jpg", Qt::red);
        // The stored name climbs out of the photo folder. The delete still drops the row and
        // reports no error, while the file outside survives.
        f.addRow(f.ming, kDay, QStringLiteral("../../chosen/keep.jpg"));
        QVERIFY(DeleteDailyPhoto(f.t.dm, f.ming, kDay).isEmpty());
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 0);
        QVERIFY(QFile::exists(outside));
    }

    void dateChangeRenamesToAFreeNameOfTheNewDay()
    {
        PhotoFixture f;
        QString error;
        QVERIFY(AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_1.jpg", Qt::red), &error));
        QVERIFY(AddDailyPhoto(f.t.dm, f.hong, kFreeDay, f.source("IMG_2.jpg", Qt::blue), &error));

        // Onto a day of its own baby: refused, nothing moves.
        QVERIFY(AddDailyPhoto(f.t.dm, f.ming, kDay.addDays(1), f.source("IMG_3.jpg", Qt::green), &error));
        // ming already has a photo on the next day from the add just above, so the move is refused
        // with this message and the row keeps its day and name.
        QVERIFY(!ChangeDailyPhotoDate(f.t.dm, f.ming, kDay, kDay.addDays(1), &error));
        QCOMPARE(error, QStringLiteral("已存在该日期的图片，不能修改"));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).fileName, QStringLiteral("20110503.jpg"));

        // Onto a day whose plain name is another baby's photo: the next free name.
        QVERIFY2(ChangeDailyPhotoDate(f.t.dm, f.ming, kDay, kFreeDay, &error), qPrintable(error));
        const DailyPhoto moved = DailyPhotoOn(f.t.dm, f.ming, kFreeDay);
        QCOMPARE(moved.fileName, QStringLiteral("20110601_2.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(moved.fileName), Qt::red));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110601.jpg")), Qt::blue));
        QVERIFY(!PhotoFixture::exists(QStringLiteral("20110503.jpg")));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).id, 0);

        // Onto a free day: the day's own name.
        QVERIFY(ChangeDailyPhotoDate(f.t.dm, f.ming, kFreeDay, QDate(2012, 1, 9), &error));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2012, 1, 9)).fileName, QStringLiteral("20120109.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20120109.jpg")), Qt::red));
    }

    void aDateChangeThatCannotMoveTheFileChangesNothing()
    {
        PhotoFixture f;
        // The file is gone: the row keeps its day and name.
        f.addRow(f.ming, kDay, QStringLiteral("20110503.jpg"));
        QString error;
        QVERIFY(!ChangeDailyPhotoDate(f.t.dm, f.ming, kDay, kFreeDay, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).fileName, QStringLiteral("20110503.jpg"));

        // The row cannot be written: the file gets its old name back.
        f.addFile(QStringLiteral("20110503.jpg"), Qt::red);
        // With updates refused, the DbError propagates, the renamed file gets its old name back
        // (no 20110601 file remains), and the row still names 20110503.jpg.
        f.refuseWrites("update");
        QVERIFY_THROWS_EXCEPTION(DbError, ChangeDailyPhotoDate(f.t.dm, f.ming, kDay, kFreeDay, &error));
        QCOMPARE(QDir(Media::onePicRoot()).entryList(QDir::Files), QStringList{QStringLiteral("20110503.jpg")});
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).fileName, QStringLiteral("20110503.jpg"));
    }

    // hong still names 20110503.jpg, so moving ming's row must leave that file in place: both the
    // new 20110601.jpg and the old file hold red.
    void aDateChangeCopiesAFileAnotherRowNames()
    {
        PhotoFixture f;
        f.addFile(QStringLiteral("20110503.jpg"), Qt::red);
        f.addRow(f.ming, kDay, QStringLiteral("20110503.jpg"));
        f.addRow(f.hong, kDay, QStringLiteral("20110503.jpg"));
        QString error;
        QVERIFY2(ChangeDailyPhotoDate(f.t.dm, f.ming, kDay, kFreeDay, &error), qPrintable(error));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kFreeDay).fileName, QStringLiteral("20110601.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110601.jpg")), Qt::red));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110503.jpg")), Qt::red));
    }

    // Six cases: three kinds of change, each stopped right after the file is written or right
    // after the row is written; "move shared" starts from two rows naming one file.
    void aProgramKilledBetweenTheStepsLeavesEveryRowWithItsFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("killedAfter");
        for (const char *change : {"add", "move", "move shared"}) {
            QTest::addRow("%s, file written", change) << QString::fromLatin1(change) << int(DailyPhotoStep::FileWritten);
            QTest::addRow("%s, row written", change) << QString::fromLatin1(change) << int(DailyPhotoStep::RowWritten);
        }
    }
    void aProgramKilledBetweenTheStepsLeavesEveryRowWithItsFile()
    {
        QFETCH(QString, change);
        QFETCH(int, killedAfter);
        PhotoFixture f;
        QString error;
        const QString picture = f.source("IMG_1.jpg", Qt::red);
        if (change == QLatin1String("move")) {
            QVERIFY(AddDailyPhoto(f.t.dm, f.ming, kDay, picture, &error));
        } else if (change == QLatin1String("move shared")) {
            f.addFile(QStringLiteral("20110503.jpg"), Qt::red);
            f.addRow(f.ming, kDay, QStringLiteral("20110503.jpg"));
            f.addRow(f.hong, kDay, QStringLiteral("20110503.jpg"));
        }

        // The program, on a connection of its own, ends at the armed step as a kill would end it.
        const pid_t child = fork();
        if (child == 0) {
            TDM dm;
            if (!dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error))
                _exit(2);
            SetDailyPhotoStepHookForTesting([killedAfter](DailyPhotoStep step) {
                if (int(step) == killedAfter)
                    _exit(0);
            });
            if (change == QLatin1String("add"))
                AddDailyPhoto(dm, f.ming, kDay, picture, &error);
            else
                ChangeDailyPhotoDate(dm, f.ming, kDay, kFreeDay, &error);
            _exit(1); // the armed step never came
        }
        int status = -1;
        // The parent waits for this child alone and requires a normal exit with status 0, so a
        // crash or a missed step fails the test.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        // Every row names a file that exists and holds its photo.
        const QStringList rows = storedNames(f.t.dm);
        for (const QString &name : rows)
            QVERIFY2(sameColour(PhotoFixture::colourOf(name), Qt::red), qPrintable(name));
        const int photos = DailyPhotoCount(f.t.dm, f.ming);
        // Only an add stopped after its file write leaves ming without a row. Every other case
        // leaves exactly one row, on either the old or the new day.
        QCOMPARE(photos, change == QLatin1String("add") && killedAfter == int(DailyPhotoStep::FileWritten) ? 0 : 1);

        // The next start removes what no row names; every named file stays.
        RemoveOrphanDailyPhotos(f.t.dm);
        QStringList files = QDir(Media::onePicRoot()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.sort();
        QStringList named = rows;
        named.removeDuplicates();
        QCOMPARE(files, named);
    }

    // The pending list names four entries, yet only two removals are expected. 20110504_2.bmp goes
    // because no row names it. The hidden .part file goes as well. 20110503.jpg stays because a
    // row names it as 20110503.JPG. notes.txt stays although it is listed, and ../20110506.jpg
    // lies outside the folder. The pending file itself must also be gone, since the listing
    // includes hidden files.
    void theStartRemovesOnlyWhatACutShortChangeLeft()
    {
        PhotoFixture f;
        f.addRow(f.ming, kDay, QStringLiteral("20110503.JPG"));
        for (const char *name : {"20110503.jpg", "20110504_2.bmp", "20110505", "notes.txt", "IMG_1.jpg",
                                 ".pipalu-1a2b.part"})
            f.addFile(QString::fromLatin1(name), Qt::red);
        // What a change cut short had written down; 20110505 is a photo no change was
        // making (a database put back from an older copy does not name it) and stays.
        QFile pending(QDir(Media::onePicRoot()).filePath(QStringLiteral(".pipalu-dailyphoto-pending")));
        QVERIFY(pending.open(QIODevice::WriteOnly));
        pending.write("20110504_2.bmp\n20110503.jpg\nnotes.txt\n../20110506.jpg\n");
        pending.close();
        QCOMPARE(RemoveOrphanDailyPhotos(f.t.dm), 2);
        QCOMPARE(QDir(Media::onePicRoot()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("20110503.jpg"), QStringLiteral("20110505"), QStringLiteral("IMG_1.jpg"),
                              QStringLiteral("notes.txt")}));
    }

    // Two babies on one day hold 20110503.jpg (red) and 20110503_2.jpg (blue), the files that the
    // replaces below must respect.
    void replaceNeverTouchesAnotherBabysFile()
    {
        PhotoFixture f;
        QString error;
        QString name;
        QVERIFY(AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_1.jpg", Qt::red), &error));
        QVERIFY(AddDailyPhoto(f.t.dm, f.hong, kDay, f.source("IMG_2.jpg", Qt::blue), &error));

        // The same extension: 小红's own file, replaced where it is.
        QVERIFY2(ReplaceDailyPhoto(f.t.dm, f.hong, kDay, f.source("IMG_4.jpg", Qt::green), &name, &error),
                 qPrintable(error));
        QCOMPARE(name, QStringLiteral("20110503_2.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(name), Qt::green));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110503.jpg")), Qt::red));

        // Another extension: a free name; the previous file stays in the folder.
        QVERIFY(ReplaceDailyPhoto(f.t.dm, f.hong, kDay, f.source("IMG_5.bmp", Qt::yellow), &name, &error));
        QCOMPARE(name, QStringLiteral("20110503.bmp"));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.hong, kDay).fileName, name);
        QVERIFY(PhotoFixture::exists(QStringLiteral("20110503_2.jpg")));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110503.jpg")), Qt::red));

        // A file another row names is never written over.
        f.addRow(f.hong, kFreeDay, QStringLiteral("20110503.jpg"));
        QVERIFY(ReplaceDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_6.jpg", Qt::cyan), &name, &error));
        QCOMPARE(name, QStringLiteral("20110503_3.jpg"));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110503.jpg")), Qt::red));
    }

    void aFailedReplaceKeepsThePhoto()
    {
        PhotoFixture f;
        QString error;
        QString name;
        QVERIFY(AddDailyPhoto(f.t.dm, f.ming, kDay, f.source("IMG_1.jpg", Qt::red), &error));
        const QString notPicture = PictureFiles::write(f.t.dir.filePath(QStringLiteral("x.jpg")), "text");
        // A text file is refused, and the stored photo keeps its colour.
        QVERIFY(!ReplaceDailyPhoto(f.t.dm, f.ming, kDay, notPicture, &name, &error));
        QVERIFY(sameColour(PhotoFixture::colourOf(QStringLiteral("20110503.jpg")), Qt::red));

        const QString bitmap = f.source("IMG_2.bmp", Qt::blue);
        // With updates refused, the DbError propagates, the new .bmp copy is removed, and the row
        // still names the original file.
        f.refuseWrites("update");
        QVERIFY_THROWS_EXCEPTION(DbError, ReplaceDailyPhoto(f.t.dm, f.ming, kDay, bitmap, &name, &error));
        QCOMPARE(QDir(Media::onePicRoot()).entryList(QDir::Files), QStringList{QStringLiteral("20110503.jpg")});
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, kDay).fileName, QStringLiteral("20110503.jpg"));
    }

    void photosAreListedByYearMonthAndDay()
    {
        PhotoFixture f;
        // Rows are inserted out of order, so the listings prove sorting by day. Month 0 means the
        // whole year, year 0 yields nothing, and hong's row never appears for ming. Row d carries
        // a time but is still found on its date and in December.
        f.addRow(f.ming, QDate(2011, 3, 9), QStringLiteral("c"));
        f.addRow(f.ming, QDate(2011, 3, 1), QStringLiteral("b"));
        f.addRow(f.ming, QDate(2011, 1, 31), QStringLiteral("a"));
        f.addRow(f.ming, QDate(2011, 12, 31), QStringLiteral("d"), QTime(14, 0)); // stored with a time
        f.addRow(f.ming, QDate(2012, 1, 1), QStringLiteral("e"));
        f.addRow(f.ming, QDate(2009, 7, 7), QStringLiteral("f"));
        f.addRow(f.hong, QDate(2010, 3, 2), QStringLiteral("g"));
        // Years come back distinct and ascending; DailyPhotoCount is 6 for ming and 0 for baby id
        // 0.
        QCOMPARE(DailyPhotoYears(f.t.dm, f.ming), (QList<int>{2009, 2011, 2012}));
        QCOMPARE(namesOf(DailyPhotosOf(f.t.dm, f.ming, 2011, 0)), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(namesOf(DailyPhotosOf(f.t.dm, f.ming, 2011, 3)), (QStringList{"b", "c"}));
        QCOMPARE(namesOf(DailyPhotosOf(f.t.dm, f.ming, 2011, 12)), QStringList{"d"});
        QVERIFY(DailyPhotosOf(f.t.dm, f.ming, 0, 0).isEmpty());
        QVERIFY(DailyPhotosOf(f.t.dm, f.hong, 2011, 0).isEmpty());
        QCOMPARE(DailyPhotosOf(f.t.dm, f.ming, 2011, 3).first().day, QDate(2011, 3, 1));
        QCOMPARE(DailyPhotoOn(f.t.dm, f.ming, QDate(2011, 12, 31)).fileName, QStringLiteral("d"));
        QCOMPARE(DailyPhotoCount(f.t.dm, f.ming), 6);
        QCOMPARE(DailyPhotoCount(f.t.dm, 0), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstDailyPhotos)
#include "tst_dailyphotos.moc"

/*
 * Exercises school and award records against a temporary database: schools per baby, grade records
 * keyed by school, grade and semester, award values and picture files, and the background picture
 * loader. Each test builds its own Fixture, which fixes the clock, creates the media folders and
 * adds two babies, so tests share no state. All-or-nothing behaviour is checked by adding a
 * trigger that aborts one kind of statement on one table, then confirming that row counts did not
 * move. Picture file names come from the fixed clock, so the expected names can be written out in
 * full.
 */
#include "base/textutil.h"
#include "school/awardpictureloader.h"
#include "school/awards.h"
#include "school/schoolrecords.h"
#include "tests/school/schoolfixture.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace SchoolData;

namespace {
// Per-test setup. Members are built in declaration order, so the fake clock exists before the
// temporary database, and dm refers into t and lives exactly as long as it.
struct Fixture
{
    // Fixed time. Award picture names are built from it, one second later for each name that is
    // already taken.
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    TDM &dm = t.dm;
    // Ids of the two babies, filled in by the constructor. Records for other show that queries
    // stay within one baby.
    int baby = 0;
    int other = 0;

    Fixture()
    {
        makeMediaFolders();
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
    }
    // Creates a trigger named refuse that aborts every such statement on the table, so a call can
    // be made to fail midway. A test drops it by that name before going on.
    void failStatements(const QString &event, const QString &table)
    {
        dm.db().exec(QStringLiteral("create trigger refuse before %1 on %2 begin select raise(abort, 'refused'); end")
                         .arg(event, table));
    }
};
} // namespace

class TstSchoolRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schoolsAreListedNewestFirstAndNamedOncePerBaby()
    {
        Fixture f;
        const int first = addSchool(f.dm, f.baby, QStringLiteral("Sunshine School"));
        // The 3 is read back as gradeCount below.
        const int second = addSchool(f.dm, f.baby, QStringLiteral("实验中学"), 3);
        addSchool(f.dm, f.other, QStringLiteral("Sunshine School"));
        // Newest first: the school added second is listed first, and the other baby's school of
        // the same name is not listed.
        QCOMPARE(SchoolNames(f.dm, f.baby), (QStringList{QStringLiteral("实验中学"), QStringLiteral("Sunshine School")}));
        QCOMPARE(SchoolIdOf(f.dm, f.baby, QStringLiteral("Sunshine School")), first);
        // An unknown name gives id 0 rather than an error.
        QCOMPARE(SchoolIdOf(f.dm, f.baby, QStringLiteral("无名学校")), 0);
        // Names compare without regard to letter case; a school's own row does not count.
        QVERIFY(SchoolExists(f.dm, f.baby, QStringLiteral("sunshine school")));
        // Passing first as the row to skip frees its own name, as when a school keeps its name
        // during a change.
        QVERIFY(!SchoolExists(f.dm, f.baby, QStringLiteral("sunshine school"), first));
        QVERIFY(!SchoolExists(f.dm, f.other, QStringLiteral("实验中学")));

        const auto school = ReadSchool(f.dm, f.baby, QStringLiteral("实验中学"));
        QVERIFY(school);
        QCOMPARE(school->id, second);
        QCOMPARE(school->gradeCount, 3);
        QCOMPARE(school->enrolled, QDate(2018, 9, 1));
        // Grades past the count of 3 have no caption; the first three get default captions.
        QCOMPARE(school->gradeCaptions.mid(0, 4),
                 (QStringList{QStringLiteral("一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"), QString()}));
    }

    void changingASchoolKeepsItsRecordsAndTheCaptionsAboveItsCount()
    {
        Fixture f;
        const int id = addSchool(f.dm, f.baby, QStringLiteral("实验小学"), 6);
        SaveGradeRecord(f.dm, {id, 5, 2}, fullRecord(QStringLiteral("五年级")));
        School s = *ReadSchool(f.dm, f.baby, QStringLiteral("实验小学"));
        s.name = QStringLiteral("实验学校");
        s.gradeCount = 3;
        // Six new captions are given, though only three grades remain.
        s.gradeCaptions = QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                                      QStringLiteral("戊"), QStringLiteral("己"), QString(), QString(), QString()};
        QVERIFY(ChangeSchool(f.dm, s));
        const School changed = *ReadSchool(f.dm, f.baby, QStringLiteral("实验学校"));
        QCOMPARE(changed.gradeCount, 3);
        // Only captions within the new count of 3 are taken from the edit; grades 4 to 6 keep the
        // captions they had before.
        QCOMPARE(changed.gradeCaptions.mid(0, 6), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                                              QStringLiteral("四年级"), QStringLiteral("五年级"),
                                                              QStringLiteral("六年级")}));
        // The grade 5 record survives, even though grade 5 is now past the count.
        QVERIFY(GradeRecordExists(f.dm, {id, 5, 2}));

        DeleteSchool(f.dm, id);
        QVERIFY(!ChangeSchool(f.dm, s)); // gone: nothing to change
    }

    void deletingASchoolTakesItsRecordsAsOneUnit()
    {
        Fixture f;
        const int id = addSchool(f.dm, f.baby, QStringLiteral("实验小学"));
        const int kept = addSchool(f.dm, f.baby, QStringLiteral("实验中学"));
        for (int grade = 1; grade <= 3; ++grade) {
            for (int semester = 1; semester <= 2; ++semester) {
                SaveGradeRecord(f.dm, {id, grade, semester}, fullRecord(QStringLiteral("小")));
                SaveGradeRecord(f.dm, {kept, grade, semester}, fullRecord(QStringLiteral("中")));
            }
        }
        // With deletes on rxjlSub refused, DeleteSchool must throw and leave both tables as they
        // were.
        f.failStatements(QStringLiteral("delete"), QStringLiteral("rxjlSub"));
        QVERIFY_THROWS_EXCEPTION(DbError, DeleteSchool(f.dm, id));
        // These are the counts from before the delete: 2 schools, and 2 schools × 3 grades × 2
        // semesters = 12 records.
        QCOMPARE(rows(f.dm, QStringLiteral("ruxuejilu")), qint64(2));
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub")), qint64(12));

        f.dm.db().exec(QStringLiteral("drop trigger refuse"));
        DeleteSchool(f.dm, id);
        QCOMPARE(SchoolNames(f.dm, f.baby), QStringList{QStringLiteral("实验中学")});
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub"), QStringLiteral("rxjlID = ?"), {id}), qint64(0));
        // Only the deleted school's records went; the kept school still has its 3 × 2 = 6.
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub"), QStringLiteral("rxjlID = ?"), {kept}), qint64(6));
    }

    void aRecordIsSavedWholeOncePerKey()
    {
        Fixture f;
        const int id = addSchool(f.dm, f.baby, QStringLiteral("实验小学"));
        const GradeKey key{id, 2, 2};
        GradeRecord record = fullRecord(QStringLiteral("二"));
        // An empty date is stored as null, as the row count below confirms.
        record.end = QDate(); // left empty
        QCOMPARE(SaveGradeRecord(f.dm, key, record), SaveOutcome::Inserted);
        QCOMPARE(ReadGradeRecord(f.dm, key), std::optional<GradeRecord>(record));
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub"), QStringLiteral("outDatee is null")), qint64(1));
        // Keys that differ only in semester, or only in grade, find nothing.
        QVERIFY(!ReadGradeRecord(f.dm, {id, 2, 1}));
        QVERIFY(!ReadGradeRecord(f.dm, {id, 1, 2}));

        // The save leaves the awards alone; a second save updates the same row.
        QVERIFY(WriteAward(f.dm, key, 4, QStringLiteral("三好学生,20240220100000.jpg")));
        record.start = QDate();
        record.courses[11] = QString();
        record.events[0] = QStringLiteral("运动会");
        // A second save of the same key reports Updated and still leaves a single row.
        QCOMPARE(SaveGradeRecord(f.dm, key, record), SaveOutcome::Updated);
        // WriteAward slot 4 appears at awards[3], so award slots count from 1 while the array
        // counts from 0; the save kept the award.
        record.awards[3] = QStringLiteral("三好学生,20240220100000.jpg");
        QCOMPARE(ReadGradeRecord(f.dm, key), std::optional<GradeRecord>(record));
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub")), qint64(1));
        // events[0] lands in column dashijian1, with the same offset of one.
        QCOMPARE(ReadGradeColumn(f.dm, key, QStringLiteral("dashijian1")), QStringLiteral("运动会"));
        // A name that is not a column of the record reads back as an empty string.
        QCOMPARE(ReadGradeColumn(f.dm, key, QStringLiteral("xuexiao; drop table bb")), QString());
    }

    void aFailingSaveWritesNothing()
    {
        Fixture f;
        const int id = addSchool(f.dm, f.baby, QStringLiteral("实验小学"));
        const GradeKey key{id, 1, 1};
        GradeRecord tooLong = fullRecord(QStringLiteral("新"));
        // A 256-character text is refused by the table. Because it is the last column written, the
        // failure comes after the other columns.
        tooLong.events[4] = QString(256, u'长'); // the last column written is refused
        QVERIFY_THROWS_EXCEPTION(DbError, SaveGradeRecord(f.dm, key, tooLong));
        // No row remains, so the insert is undone as a whole.
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub")), qint64(0));

        const GradeRecord saved = fullRecord(QStringLiteral("旧"));
        SaveGradeRecord(f.dm, key, saved);
        QVERIFY_THROWS_EXCEPTION(DbError, SaveGradeRecord(f.dm, key, tooLong));
        // A refused update leaves the earlier save intact.
        QCOMPARE(ReadGradeRecord(f.dm, key), std::optional<GradeRecord>(saved));

        // A record never goes to a school that is gone.
        QCOMPARE(SaveGradeRecord(f.dm, {id + 100, 1, 1}, saved), SaveOutcome::SchoolGone);
        // The record for the missing school was not written.
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub")), qint64(1));
        // WriteAward needs an existing record; for a key with none, it returns false and adds no
        // row.
        QVERIFY(!WriteAward(f.dm, {id, 3, 1}, 1, QStringLiteral("a,b.jpg")));
        QCOMPARE(rows(f.dm, QStringLiteral("rxjlSub")), qint64(1));
    }

    // Each row pairs an award name with its stored value. Names with an ASCII blank, comma, tab or
    // quote are wrapped in quotes, with inner quotes doubled; an ideographic blank is left bare.
    void awardNamesReadBackWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        const QString file = QStringLiteral("20110601093015.jpg");
        QTest::newRow("plain") << QStringLiteral("三好学生") << QStringLiteral("三好学生,") + file;
        QTest::newRow("blank") << QStringLiteral("三好 学生") << QStringLiteral("\"三好 学生\",") + file;
        QTest::newRow("comma") << QStringLiteral("三好,学生") << QStringLiteral("\"三好,学生\",") + file;
        QTest::newRow("quote") << QStringLiteral("\"小小\"画家") << QStringLiteral("\"\"\"小小\"\"画家\",") + file;
        QTest::newRow("tab") << QStringLiteral("三好\t学生") << QStringLiteral("\"三好\t学生\",") + file;
        QTest::newRow("ideographic blank") << QStringLiteral("三好　学生") << QStringLiteral("三好　学生,") + file;
    }
    void awardNamesReadBackWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const QString file = QStringLiteral("20110601093015.jpg");
        QCOMPARE(AwardValue(name, file), stored);
        QStringList pieces;
        // SplitDelimited must undo the quoting of AwardValue exactly, giving back the name and the
        // file.
        SplitDelimited(u',', stored, &pieces);
        QCOMPARE(pieces, (QStringList{name, file}));
        // AwardField numbers fields from 1: field 1 is the name and field 2 the file.
        QCOMPARE(AwardField(1, stored), name);
        QCOMPARE(AwardField(2, stored), file);
        // The proposed name keeps the extension of the stored file.
        QCOMPARE(ProposedAwardFileName(stored).right(4), QStringLiteral(".jpg"));
    }

    void awardPicturesGetNamesNothingHolds()
    {
        Fixture f; // the clock stands still
        QTemporaryDir outside;
        const QString red = PictureFiles::write(outside.filePath(QStringLiteral("red.jpg")),
                                                PictureFiles::encode(PictureFiles::solid({40, 30}, Qt::red), "JPG"));
        const QString blue = PictureFiles::write(outside.filePath(QStringLiteral("blue.jpg")),
                                                 PictureFiles::encode(PictureFiles::solid({40, 30}, Qt::blue), "JPG"));
        QString first;
        QString second;
        QString error;
        // Both copies run at the same clock time, so the second name is one second later than the
        // first.
        QVERIFY(CopyAwardPicture(f.dm, red, &first, &error));
        QVERIFY(CopyAwardPicture(f.dm, blue, &second, &error));
        QCOMPARE(first, QStringLiteral("20240220100000.jpg"));
        QCOMPARE(second, QStringLiteral("20240220100001.jpg"));
        // The pixel colours show that each copy kept its own source picture.
        QCOMPARE(QImage(Media::imagesDir() + first).pixelColor(5, 5).red() > 200, true);
        QCOMPARE(QImage(Media::imagesDir() + second).pixelColor(5, 5).blue() > 200, true);

        // A name an award holds stays taken though its file is gone, in any letter case.
        const int id = addSchool(f.dm, f.baby, QStringLiteral("实验小学"));
        SaveGradeRecord(f.dm, {id, 1, 1}, GradeRecord());
        // No file is written for this name; only the award value holds it, in upper case.
        WriteAward(f.dm, {id, 1, 1}, 5, AwardValue(QStringLiteral("三好 学生"), QStringLiteral("20240220100002.JPG")));
        QString third;
        QVERIFY(CopyAwardPicture(f.dm, blue, &third, &error));
        // The name ending 100002 is held by the award, even though no file exists and its case
        // differs, so the third copy skips to 100003.
        QCOMPARE(third, QStringLiteral("20240220100003.jpg"));

        // Odd extensions keep their letters and digits only; a missing file copies nothing.
        const QString odd = PictureFiles::write(outside.filePath(QStringLiteral("odd.j p,g")),
                                               PictureFiles::encode(PictureFiles::solid({4, 4}, Qt::red), "JPG"));
        QString fourth;
        QVERIFY(CopyAwardPicture(f.dm, odd, &fourth, &error));
        // The extension j p,g loses its blank and comma and becomes jpg, and the name goes on from
        // the last one taken.
        QCOMPARE(fourth, QStringLiteral("20240220100004.jpg"));
        const QStringList before = imageFiles();
        QString none;
        // A source that does not exist fails with an error text and leaves the images folder as it
        // was listed before.
        QVERIFY(!CopyAwardPicture(f.dm, outside.filePath(QStringLiteral("gone.jpg")), &none, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(imageFiles(), before);
        // DiscardAwardPicture removes a copied file from the images folder.
        DiscardAwardPicture(fourth);
        QVERIFY(!QFile::exists(Media::imagesDir() + fourth));
    }

    void savedNamesAndPathsStayInsideTheirFolders()
    {
        Fixture f;
        // The slash and colon in the name become underscores. The name comes from the first field
        // and the extension from the second.
        QCOMPARE(ProposedAwardFileName(QStringLiteral("a/b:c,2024.jpg")), QStringLiteral("a_b_c.jpg"));
        // A name of .. is not used as a file name; the default name takes its place.
        QCOMPARE(ProposedAwardFileName(QStringLiteral("\"..\",2024.png")), QStringLiteral("奖状.png"));
        // With no extension in the file field, the proposed name has none either.
        QCOMPARE(ProposedAwardFileName(QStringLiteral("三好学生,2024")), QStringLiteral("三好学生"));
        // A file field that climbs out of the images folder gives no path, and so does an empty
        // one.
        QCOMPARE(AwardPicturePath(QStringLiteral("a,../../bbfile50.dat")), QString());
        QCOMPARE(AwardPicturePath(QStringLiteral("a,")), QString());
        // A plain file field resolves inside the images folder.
        QCOMPARE(AwardPicturePath(QStringLiteral("a,2024.jpg")), Media::imagesDir() + QStringLiteral("2024.jpg"));

        QTemporaryDir outside;
        const QString source = awardPicture(QStringLiteral("2024.jpg"), Qt::green);
        QString error;
        QVERIFY(SaveAwardPictureAs(source, outside.filePath(QStringLiteral("copy.jpg")), &error));
        QCOMPARE(QFileInfo(outside.filePath(QStringLiteral("copy.jpg"))).size(), QFileInfo(source).size());
        // A folder that is not there: the copy fails and says why.
        QVERIFY(!SaveAwardPictureAs(source, outside.filePath(QStringLiteral("no/copy.jpg")), &error));
        QVERIFY(!error.isEmpty());
    }

    void awardPicturesAreStretchedToTheSlot()
    {
        Fixture f;
        // The picture is red on the left half and blue on the right, four times as wide as it is
        // tall, so a stretch to the slot keeps the colour split at mid-width.
        QImage halves(400, 100, QImage::Format_RGB32);
        halves.fill(Qt::red);
        for (int y = 0; y < 100; ++y) {
            for (int x = 200; x < 400; ++x)
                halves.setPixelColor(x, y, Qt::blue);
        }
        const QString wide = PictureFiles::write(Media::imagesDir() + QStringLiteral("wide.png"),
                                                 PictureFiles::encode(halves, "PNG"));
        // ReadAwardPicture scales to exactly the given size, whatever the picture's proportions.
        const QImage slot = ReadAwardPicture(wide, kAwardSlotSize);
        QCOMPARE(slot.size(), kAwardSlotSize);
        QCOMPARE(slot.pixelColor(5, 40), QColor(Qt::red));
        QCOMPARE(slot.pixelColor(60, 1), QColor(Qt::blue));

        // Turned as its EXIF data says: the left half comes on top.
        const QByteArray turned = PictureFiles::withOrientation(PictureFiles::encode(halves, "JPG", 100), 8);
        const QString tall = PictureFiles::write(Media::imagesDir() + QStringLiteral("turned.jpg"), turned);
        const QImage upright = ReadAwardPicture(tall, kAwardSlotSize);
        QCOMPARE(upright.size(), kAwardSlotSize);
        // After turning, red is found lower in the slot and blue near its top.
        QVERIFY(upright.pixelColor(32, 38).red() > 200);
        QVERIFY(upright.pixelColor(32, 3).blue() > 200);

        // This file has an image extension but holds text, so reading it gives a null image and an
        // error text.
        const QString text = PictureFiles::write(Media::imagesDir() + QStringLiteral("note.jpg"), "not a picture");
        QString error;
        QVERIFY(ReadAwardPicture(text, kAwardSlotSize, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void theLoaderAnswersOnlyTheCurrentLoad()
    {
        Fixture f;
        const QString red = awardPicture(QStringLiteral("red.jpg"), Qt::red);
        const QString blue = awardPicture(QStringLiteral("blue.jpg"), Qt::blue);
        // The loader scales every picture to the slot size given here.
        AwardPictureLoader loader(kAwardSlotSize);
        QSignalSpy spy(&loader, &AwardPictureLoader::loaded);
        // startLoad begins a new load; answers for slots requested before it are dropped.
        loader.startLoad();
        loader.request(1, red);
        loader.request(2, Media::imagesDir() + QStringLiteral("missing.jpg"));
        // A missing file answers at once, as unreadable.
        QCOMPARE(spy.size(), 1);
        // The signal carries the slot number first and the image second.
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QVERIFY(spy.at(0).at(1).value<QImage>().isNull());
        loader.startLoad(); // another record: slot 1's red must not arrive
        loader.request(3, blue);
        // waitForIdle blocks until background reading is done, so the spy counts after it are
        // final.
        loader.waitForIdle();
        // Only slot 3 answered: the red picture for slot 1 was dropped by the second startLoad.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 3);
        QCOMPARE(spy.at(1).at(1).value<QImage>().size(), kAwardSlotSize);
        QVERIFY(!loader.isBusy());

        // Pictures read before answer at once, without reading the file again.
        const int reads = loader.readCount();
        loader.startLoad();
        loader.request(4, blue);
        // The answer arrives at once, without waiting.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(2).at(0).toInt(), 4);
        QCOMPARE(loader.readCount(), reads);
        // A changed file is read again.
        awardPicture(QStringLiteral("blue.jpg"), Qt::green, QSize(121, 80));
        loader.request(5, blue);
        loader.waitForIdle();
        QCOMPARE(spy.size(), 4);
        // Green rather than blue shows that the file was read again.
        QVERIFY(spy.at(3).at(1).value<QImage>().pixelColor(30, 20).green() > 200);
    }
};

QTEST_GUILESS_MAIN(TstSchoolRecords)
#include "tst_schoolrecords.moc"

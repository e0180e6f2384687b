/*
 * Checks the baby profile functions against a temporary database. StoredProfileRows must turn
 * values into xinxi texts in the user's date formats, and ReadProfileDate must read them back.
 * SaveProfile must create, update, refuse or roll back a baby with its rows, and ReadBabyFacts
 * must report sex and birth. RepairStoredDates must rewrite date separators, and StoreAvatar must
 * name and copy avatar files. Each test builds its own Fixture, which fixes the date formats and
 * media folders and resets the formats when destroyed; rows are inspected through the Fixture's
 * own SQL rather than the code under test.
 */
#include "base/dateformats.h"
#include "profile/babyprofile.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct Fixture
{
    // Members are constructed in declaration order, so the fake clock exists before the database.
    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0))};
    TempDatabase t;

    Fixture()
    {
        // Fixed formats make stored texts predictable: a birth at 8:30:05 on 3 May 2010 is stored
        // as 2010/5/3 8:30:05. The destructor clears them so they do not carry into later tests.
        DateFormats::setForTesting(QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss"));
        QString error;
        // The media folders must exist for the avatar copies; if they cannot be made, the whole
        // run stops.
        if (!Media::ensureTopFolders(&error))
            qFatal("%s", qPrintable(error));
    }
    ~Fixture() { DateFormats::setForTesting({}, {}); }

    // flag 0 rows are the fixed fields, while the repair test adds a flag 1 row as a custom field
    // of the same name.
    void addRow(int baby, const QString &name, const QString &value, int flag = 0)
    {
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong, flag) values (?, ?, ?, ?)"),
                    {baby, name, value, flag});
    }
    QString value(int baby, const QString &name, int flag = 0)
    {
        Query q(t.db());
        q.setSql(QStringLiteral("select neirong from xinxi where xmid = ? and mingcheng = ? and flag = ?"));
        q.open({baby, name, flag});
        return q.eof() ? QStringLiteral("<none>") : q.text(QStringLiteral("neirong"));
    }
    qint64 rows(int baby, int flag)
    {
        Query q(t.db());
        q.setSql(QStringLiteral("select count(*) as n from xinxi where xmid = ? and flag = ?"));
        q.open({baby, flag});
        // count(*) always returns one row, so no eof check is needed here.
        return q.integer(QStringLiteral("n"));
    }
    QString writeFile(const QString &relative, const QByteArray &content)
    {
        const QString path = t.dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed open or a short write aborts the run, so no test compares against a partial
        // file.
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

// Spaces around the reason, hospital, weight and length check that saved texts are trimmed.
ProfileValues sampleValues()
{
    ProfileValues v;
    v.reason = QStringLiteral("  愿他聪明  ");
    v.dueDate = QDate(2010, 5, 1);
    v.birth = QDateTime(QDate(2010, 5, 3), QTime(8, 30, 5));
    v.hospital = QStringLiteral(" 妇幼保健院 ");
    v.delivery = QStringLiteral("自然分娩");
    v.weight = QStringLiteral("3.2 ");
    v.length = QStringLiteral(" 50");
    return v;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // "<missing>" as content makes a missing file fail the comparison with a readable value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TstBabyProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedTextsFollowTheUserFormats()
    {
        Fixture f;
        // Seven rows in a fixed order; there is no sex row because sampleValues chooses no sex.
        const QList<ProfileRow> rows = StoredProfileRows(sampleValues());
        QStringList texts;
        for (const ProfileRow &row : rows)
            texts.append(row.name + u'=' + row.value);
        QCOMPARE(texts, (QStringList{QStringLiteral("起名缘由=愿他聪明"), QStringLiteral("预产期=2010/5/1"),
                                     QStringLiteral("出生日期=2010/5/3 8:30:05"), QStringLiteral("出生医院=妇幼保健院"),
                                     QStringLiteral("分娩方式=自然分娩"), QStringLiteral("出生体重=3.2"),
                                     QStringLiteral("出生身高=50")}));
        // Reads back its own output in the current formats.
        QCOMPARE(ReadProfileDate(QStringLiteral("2010/5/3 8:30:05")), QDateTime(QDate(2010, 5, 3), QTime(8, 30, 5)));
        // Written under another locale: still read.
        QCOMPARE(ReadProfileDate(QStringLiteral("03.05.2010 08:30:05")), QDateTime(QDate(2010, 5, 3), QTime(8, 30, 5)));
        QVERIFY(!ReadProfileDate(QStringLiteral("不详")).isValid());
        // The message names the field's label and repeats the unreadable text.
        const QString why = UnreadableDateText(ProfileFields::DueDate, QStringLiteral("不详"));
        QVERIFY2(why.contains(QStringLiteral("预产期")) && why.contains(QStringLiteral("不详")), qPrintable(why));
    }

    void newBabyGetsItsRowsAndUpdatesKeepThem()
    {
        Fixture f;
        // The name is padded with spaces, and BabyNames shows it stored trimmed.
        const SaveResult created = SaveProfile(f.t.dm, 0, QStringLiteral(" 小明 "), sampleValues());
        QCOMPARE(created.outcome, SaveOutcome::Saved);
        QVERIFY(created.created);
        QCOMPARE(f.t.dm.BabyNames(), QStringList{QStringLiteral("小明")});
        // A new baby without a sex gets 7 fixed rows with flag 0 and 15 rows with flag 1.
        QCOMPARE(f.rows(created.babyId, 0), 7);
        QCOMPARE(f.rows(created.babyId, 1), 15);
        QCOMPARE(f.value(created.babyId, ProfileFields::Birth), QStringLiteral("2010/5/3 8:30:05"));

        ProfileValues changed = sampleValues();
        changed.hospital = QStringLiteral("市医院");
        const SaveResult updated = SaveProfile(f.t.dm, created.babyId, QStringLiteral("小明明"), changed);
        QCOMPARE(updated.outcome, SaveOutcome::Saved);
        QVERIFY(!updated.created);
        QCOMPARE(updated.babyId, created.babyId);
        QCOMPARE(f.t.dm.BabyNames(), QStringList{QStringLiteral("小明明")});
        QCOMPARE(f.value(created.babyId, ProfileFields::Hospital), QStringLiteral("市医院"));
        // The counts are unchanged after the rename and the new hospital, so the update rewrites
        // the existing rows rather than adding more.
        QCOMPARE(f.rows(created.babyId, 0), 7);
        QCOMPARE(f.rows(created.babyId, 1), 15);
    }

    void aMissingFixedRowIsAddedNotDropped()
    {
        Fixture f;
        const int baby = f.t.addBaby(QStringLiteral("小红"));
        // The baby starts with only the reason row; the save adds the six missing fixed rows and
        // overwrites the reason.
        f.addRow(baby, ProfileFields::Reason, QStringLiteral("旧的"));
        QCOMPARE(SaveProfile(f.t.dm, baby, QStringLiteral("小红"), sampleValues()).outcome, SaveOutcome::Saved);
        QCOMPARE(f.rows(baby, 0), 7);
        QCOMPARE(f.value(baby, ProfileFields::Reason), QStringLiteral("愿他聪明"));
        QCOMPARE(f.value(baby, ProfileFields::Length), QStringLiteral("50"));
    }

    void theSexRowComesOnlyOnceChosen()
    {
        Fixture f;
        // A profile saved before the sex existed gains no row by being saved again.
        const SaveResult old = SaveProfile(f.t.dm, 0, QStringLiteral("老大"), sampleValues());
        QCOMPARE(SaveProfile(f.t.dm, old.babyId, QStringLiteral("老大"), sampleValues()).outcome, SaveOutcome::Saved);
        QCOMPARE(f.value(old.babyId, ProfileFields::BabySex), QStringLiteral("<none>"));
        QCOMPARE(ReadBabyFacts(f.t.dm, old.babyId).sex, QString());
        QCOMPARE(ReadBabyFacts(f.t.dm, old.babyId).birth, QDate(2010, 5, 3));

        ProfileValues girl = sampleValues();
        girl.sex = ProfileFields::Girl;
        QCOMPARE(SaveProfile(f.t.dm, old.babyId, QStringLiteral("老大"), girl).outcome, SaveOutcome::Saved);
        // Choosing a sex adds an eighth fixed row, read back as 女.
        QCOMPARE(f.rows(old.babyId, 0), 8);
        QCOMPARE(ReadBabyFacts(f.t.dm, old.babyId).sex, QStringLiteral("女"));
        // Taken back: the row stays, empty.
        QCOMPARE(SaveProfile(f.t.dm, old.babyId, QStringLiteral("老大"), sampleValues()).outcome, SaveOutcome::Saved);
        QCOMPARE(f.value(old.babyId, ProfileFields::BabySex), QString());

        const SaveResult boy = SaveProfile(f.t.dm, 0, QStringLiteral("老二"), [] {
            ProfileValues v = sampleValues();
            v.sex = ProfileFields::Boy;
            return v;
        }());
        QCOMPARE(f.value(boy.babyId, ProfileFields::BabySex), QStringLiteral("男"));
        QCOMPARE(f.rows(boy.babyId, 0), 8);

        // No birth row, or one that reads as no date: no birth date, the text kept for the message.
        const int third = f.t.addBaby(QStringLiteral("老三"));
        // addBaby writes no birth row, so the birth date is invalid.
        QVERIFY(!ReadBabyFacts(f.t.dm, third).birth.isValid());
        f.addRow(third, ProfileFields::Birth, QStringLiteral("不详"));
        // The unreadable text is kept in birthText for the message, while birth stays invalid.
        QCOMPARE(ReadBabyFacts(f.t.dm, third).birthText, QStringLiteral("不详"));
        QVERIFY(!ReadBabyFacts(f.t.dm, third).birth.isValid());
    }

    void refusedSavesWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asNewBaby");
        // The outcome travels as an int column and is compared after casting.
        QTest::addColumn<int>("outcome");
        QTest::newRow("empty name") << QStringLiteral("   ") << false << int(SaveOutcome::NameMissing);
        QTest::newRow("other baby's name") << QStringLiteral("大宝") << false << int(SaveOutcome::NameTaken);
        // Names compare case-insensitively: tom clashes with the stored Tom.
        QTest::newRow("other baby's name, other case") << QStringLiteral("tom") << false << int(SaveOutcome::NameTaken);
        QTest::newRow("new baby, taken name") << QStringLiteral("大宝") << true << int(SaveOutcome::NameTaken);
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, asNewBaby);
        QFETCH(int, outcome);
        Fixture f;
        f.t.addBaby(QStringLiteral("大宝"));
        f.t.addBaby(QStringLiteral("Tom"));
        // The baby being saved is the third, so each clash is with another baby and never with its
        // own name.
        const int baby = f.t.addBaby(QStringLiteral("二宝"));
        const SaveResult result = SaveProfile(f.t.dm, asNewBaby ? 0 : baby, name, sampleValues());
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(f.t.dm.BabyNames(),
                 (QStringList{QStringLiteral("大宝"), QStringLiteral("Tom"), QStringLiteral("二宝")}));
        // addBaby writes no xinxi rows, so an empty table shows that the refused save wrote none.
        QCOMPARE(f.t.count(QStringLiteral("xinxi")), 0);
    }

    void aFailingSaveLeavesNothingHalfWritten()
    {
        Fixture f;
        ProfileValues tooLong = sampleValues();
        tooLong.length = QString(300, u'9'); // the last value written; longer than the column allows
        // The bad value is written last, so the bb row and the earlier rows already exist when
        // DbError is thrown; the empty tables show they were rolled back together.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveProfile(f.t.dm, 0, QStringLiteral("小明"), tooLong));
        QCOMPARE(f.t.count(QStringLiteral("bb")), 0);
        QCOMPARE(f.t.count(QStringLiteral("xinxi")), 0);

        const SaveResult saved = SaveProfile(f.t.dm, 0, QStringLiteral("小明"), sampleValues());
        tooLong.hospital = QStringLiteral("市医院");
        // The rename and the changed hospital in this failing update are both undone.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveProfile(f.t.dm, saved.babyId, QStringLiteral("改名"), tooLong));
        QCOMPARE(f.t.dm.BabyNames(), QStringList{QStringLiteral("小明")});
        QCOMPARE(f.value(saved.babyId, ProfileFields::Hospital), QStringLiteral("妇幼保健院"));
    }

    void repairRewritesTheSeparatorOfStoredDates_data()
    {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QStringList>("stored");   // due date, birth, hospital, custom "预产期"
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("rewritten");
        // Two hyphenated dates, plus a hospital and a custom value that merely contain hyphens and
        // must stay as they are.
        const QStringList hyphens{QStringLiteral("2010-5-1"), QStringLiteral("2010-5-3 8:30:05"),
                                  QStringLiteral("A-1"), QStringLiteral("12-34")};
        QTest::newRow("hyphen to slash") << QStringLiteral("yyyy/M/d") << hyphens
                                         << QStringList{QStringLiteral("2010/5/1"), QStringLiteral("2010/5/3 8:30:05"),
                                                        QStringLiteral("A-1"), QStringLiteral("12-34")}
                                         << 4;
        // The hyphen format still reads the stored texts, so nothing is rewritten.
        QTest::newRow("still readable") << QStringLiteral("yyyy-M-d") << hyphens << hyphens << 0;
        const QStringList dots{QStringLiteral("2010.5.1"), QStringLiteral("2010.5.3 8:30:05"), QStringLiteral("x"),
                               QStringLiteral("y")};
        QTest::newRow("dot to hyphen") << QStringLiteral("yyyy-M-d") << dots
                                       << QStringList{QStringLiteral("2010-5-1"), QStringLiteral("2010-5-3 8:30:05"),
                                                      QStringLiteral("x"), QStringLiteral("y")}
                                       << 4;
        // A due date typed as words is no date: it stays as typed, the dates still move.
        QTest::newRow("words stay") << QStringLiteral("yyyy/M/d")
                                    << QStringList{QStringLiteral("不详"), QStringLiteral("2010-5-3 8:30:05"),
                                                   QStringLiteral("A"), QStringLiteral("B")}
                                    << QStringList{QStringLiteral("不详"), QStringLiteral("2010/5/3 8:30:05"),
                                                   QStringLiteral("A"), QStringLiteral("B")}
                                    << 2;
    }
    void repairRewritesTheSeparatorOfStoredDates()
    {
        QFETCH(QString, shortDate);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        QFETCH(int, rewritten);
        Fixture f;
        // Overrides the Fixture's formats for this row; the Fixture's destructor still clears
        // them.
        DateFormats::setForTesting(shortDate, QStringLiteral("H:mm:ss"));
        const int first = f.t.addBaby(QStringLiteral("大宝"));
        const int second = f.t.addBaby(QStringLiteral("二宝"));
        for (int baby : {first, second}) {
            f.addRow(baby, ProfileFields::DueDate, stored[0]);
            f.addRow(baby, ProfileFields::Birth, stored[1]);
            f.addRow(baby, ProfileFields::Hospital, stored[2]);
            f.addRow(baby, ProfileFields::DueDate, stored[3], 1); // a custom field of that name
        }
        // The return value counts rewritten rows across all babies.
        QCOMPARE(RepairStoredDates(f.t.dm), rewritten);
        for (int baby : {first, second}) {
            QCOMPARE(f.value(baby, ProfileFields::DueDate), expected[0]);
            QCOMPARE(f.value(baby, ProfileFields::Birth), expected[1]);
            QCOMPARE(f.value(baby, ProfileFields::Hospital), expected[2]);
            QCOMPARE(f.value(baby, ProfileFields::DueDate, 1), expected[3]);
        }
    }

    void repairWithoutDueDatesDoesNothing()
    {
        Fixture f;
        const int baby = f.t.addBaby(QStringLiteral("大宝"));
        // A hyphenated birth under the slash format stays untouched when the baby has no due-date
        // row.
        f.addRow(baby, ProfileFields::Birth, QStringLiteral("2010-5-3 8:30:05"));
        QCOMPARE(RepairStoredDates(f.t.dm), 0);
        QCOMPARE(f.value(baby, ProfileFields::Birth), QStringLiteral("2010-5-3 8:30:05"));
    }

    void avatarsOfTheSameFileNameStayApart()
    {
        Fixture f;
        const int first = f.t.addBaby(QStringLiteral("大宝"));
        const int second = f.t.addBaby(QStringLiteral("二宝"));
        const QString one = f.writeFile(QStringLiteral("a/cat.jpg"), "first cat");
        const QString two = f.writeFile(QStringLiteral("b/cat.jpg"), "second cat");
        QString firstName, secondName, error;
        QVERIFY2(StoreAvatar(f.t.dm, first, one, &firstName, &error), qPrintable(error));
        QVERIFY2(StoreAvatar(f.t.dm, second, two, &secondName, &error), qPrintable(error));
        // Both picks are named cat.jpg, yet the stored names differ and each file keeps its own
        // bytes.
        QVERIFY(firstName != secondName);
        QCOMPARE(f.value(first, ProfileFields::Avatar), firstName);
        QCOMPARE(f.value(second, ProfileFields::Avatar), secondName);
        QCOMPARE(readAll(AvatarPath(firstName)), QByteArray("first cat"));
        QCOMPARE(readAll(AvatarPath(secondName)), QByteArray("second cat"));

        // Choosing again replaces the baby's own file and keeps one row.
        const QString newer = f.writeFile(QStringLiteral("c/cat.jpg"), "newer cat");
        QString again;
        QVERIFY(StoreAvatar(f.t.dm, first, newer, &again, &error));
        // Choosing again gives back the same stored name, and the file is overwritten with the
        // newer bytes.
        QCOMPARE(again, firstName);
        QCOMPARE(readAll(AvatarPath(firstName)), QByteArray("newer cat"));
        // addBaby gives no fixed rows, so this single row is the avatar row alone.
        QCOMPARE(f.rows(first, 0), 1);
        QCOMPARE(readAll(AvatarPath(secondName)), QByteArray("second cat"));
    }

    void anAvatarNeverTakesAFileAnotherBabyNames()
    {
        Fixture f;
        const int first = f.t.addBaby(QStringLiteral("大宝"));
        const int second = f.t.addBaby(QStringLiteral("二宝"));
        // An older row of the second baby already holds the name the first baby's pick would get.
        const QString held = QStringLiteral("%1_dog.png").arg(first);
        f.writeFile(QStringLiteral("images/") + held, "second's dog");
        f.addRow(second, ProfileFields::Avatar, held);
        const QString pick = f.writeFile(QStringLiteral("a/dog.png"), "first's dog");
        QString name, error;
        QVERIFY(StoreAvatar(f.t.dm, first, pick, &name, &error));
        // Compared case-insensitively, so a name that differs only in case would also fail.
        QVERIFY(name.compare(held, Qt::CaseInsensitive) != 0);
        // The second baby's file survives with its own bytes.
        QCOMPARE(readAll(AvatarPath(held)), QByteArray("second's dog"));
        QCOMPARE(readAll(AvatarPath(name)), QByteArray("first's dog"));
    }

    void aFailedAvatarCopyRecordsNothing()
    {
        Fixture f;
        const int baby = f.t.addBaby(QStringLiteral("大宝"));
        const QString pick = f.writeFile(QStringLiteral("a/cat.jpg"), "cat");
        // Removing the images folder makes the avatar copy fail.
        QVERIFY(QDir(Media::imagesDir()).removeRecursively());
        QString name, error;
        QVERIFY(!StoreAvatar(f.t.dm, baby, pick, &name, &error));
        QVERIFY(!error.isEmpty());
        // No avatar row is recorded after the failed copy.
        QCOMPARE(f.rows(baby, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TstBabyProfile)
#include "tst_babyprofile.moc"

/*
 * Tests the reminder scheduler and the reminder book over a temporary database, with a fake clock
 * that starts at 09:30:00 on one fixed day. Each test builds its own Fixture, adds rows through
 * ReminderBook::add and then runs CheckDueReminders. It then reads back the fired texts, the
 * stored columns of table tixing, the in-memory fired list ADOQtx and the sounds the fake player
 * was asked to play. The data expect a single reminder to fire only on its own day once its time
 * has strictly passed, and a daily one to fire at most once a day from its first day on. They also
 * cover the scheduler's rest after a day with nothing left, the book's row limit and its text
 * checks.
 */
#include "reminders/reminderbook.h"
#include "reminders/reminderscheduler.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>

namespace {

// The one day every test is built around, and the day the fake clock starts on.
const QDate kToday(2026, 12, 16);

// Builds a local date-time on day at h:m:s; with s left at 0, at(kToday, 9, 30) equals the
// fixture's start time exactly.
QDateTime at(const QDate &day, int h, int m, int s = 0)
{
    return QDateTime(day, QTime(h, m, s));
}

// A test database, the clock at 09:30:00 today, and the check.
struct Fixture
{
    // Declared first, so the clock is constructed before every member that follows it.
    FakeClock clock{at(kToday, 9, 30)};
    TempDatabase t;
    FakeSoundPlayer sound;
    // The book and the scheduler share t.dm, so a row added through the book is seen by the next
    // check.
    ReminderBook book{t.dm};
    // Plays through the fake player, whose played list records every request and whose playing
    // field holds the last one.
    ReminderScheduler scheduler{t.dm, sound};

    // Refuses to go on if the book does not return Added, so every caller may assume the row
    // exists; the id is then read from the last row of the manager's dataset ADOQtixing.
    qint64 add(const QDateTime &when, bool daily, const QString &text = QStringLiteral("喝水"),
               const QString &sound = QStringLiteral("Agent.wav"))
    {
        if (book.add({when, sound, text, daily}) != ReminderBook::AddResult::Added)
            qFatal("reminder not added");
        Dataset &rows = t.dm.ADOQtixing;
        return rows.value(rows.recordCount() - 1, QStringLiteral("id")).toLongLong();
    }
    // Runs one check and returns the fired texts in the order the scheduler gave them; any error
    // text is fatal, so tests using this expect a check that fails nowhere.
    QStringList firedTexts()
    {
        QStringList texts;
        QString error;
        for (const FiredReminder &r : scheduler.CheckDueReminders(&error))
            texts.append(r.text);
        if (!error.isEmpty())
            qFatal("check failed: %s", qPrintable(error));
        return texts;
    }
    // Reads one column of one row straight from the table rather than from a dataset, so it shows
    // what was actually written; only the id is bound, the column name is pasted into the SQL
    // text.
    QVariant stored(qint64 id, const char *column)
    {
        Query q(t.db());
        q.setSql(QStringLiteral("select %1 from tixing where id = ?").arg(QLatin1String(column)));
        q.open({id});
        return q.value(QLatin1String(column));
    }
};

} // namespace

// Each slot builds its own Fixture, so no database, clock or sound state carries from one test to
// the next.
class TstReminderScheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With the clock at 09:30:00, 09:29:59 fires but 09:30:00 does not, because the time must
    // already have passed. A single reminder from yesterday is not made up for, and one dated
    // tomorrow waits even though 08:00 has passed. A daily reminder whose first day was thirty
    // days ago at 09:00 fires, one starting yesterday at 11:00 waits for 11:00, and one starting
    // tomorrow waits for its first day.
    void dueRules_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("fires");
        const QDate yesterday = kToday.addDays(-1);
        const QDate tomorrow = kToday.addDays(1);
        QTest::newRow("single, today, past") << at(kToday, 9, 0) << false << true;
        QTest::newRow("single, today, one second ago") << at(kToday, 9, 29, 59) << false << true;
        QTest::newRow("single, today, this second") << at(kToday, 9, 30) << false << false;
        QTest::newRow("single, today, later") << at(kToday, 10, 0) << false << false;
        QTest::newRow("single, earlier day") << at(yesterday, 9, 0) << false << false;
        QTest::newRow("single, tomorrow, earlier time") << at(tomorrow, 8, 0) << false << false;
        QTest::newRow("daily, first day earlier, time passed") << at(kToday.addDays(-30), 9, 0) << true << true;
        QTest::newRow("daily, first day earlier, time to come") << at(yesterday, 11, 0) << true << false;
        QTest::newRow("daily, first day today, time passed") << at(kToday, 0, 0) << true << true;
        QTest::newRow("daily, first day tomorrow") << at(tomorrow, 0, 0) << true << false;
    }
    // Checks both the returned texts and that ADOQtx gains exactly one row per fired reminder.
    void dueRules()
    {
        QFETCH(QDateTime, when);
        QFETCH(bool, daily);
        QFETCH(bool, fires);
        Fixture f;
        f.add(when, daily);
        QCOMPARE(f.firedTexts(), fires ? QStringList{QStringLiteral("喝水")} : QStringList{});
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), fires ? 1 : 0);
    }

    // A fired single reminder gets flag 1 in the table and in the cached dataset. Its fired-list
    // row points back to it through idtemp and shows the text ReminderText builds with index 0.
    void firedSingleIsListedMarkedAndNeverRepeated()
    {
        Fixture f;
        const qint64 id = f.add(at(kToday, 9, 0), false, QStringLiteral("打疫苗"), QStringLiteral("Birthday.wav"));
        QCOMPARE(f.firedTexts(), QStringList{QStringLiteral("打疫苗")});

        QCOMPARE(f.stored(id, "flag").toInt(), 1);
        Dataset &list = f.t.dm.ADOQtx;
        QCOMPARE(list.value(0, QStringLiteral("idtemp")).toLongLong(), id);
        QCOMPARE(list.value(0, QStringLiteral("str")).toString(),
                 ReminderText(0, at(kToday, 9, 0), QStringLiteral("打疫苗")));
        QVERIFY(list.value(0, QStringLiteral("str")).toString().startsWith(QStringLiteral("单次提醒:[")));
        // The fired list lives in memory only.
        QCOMPARE(f.t.count(QStringLiteral("tixing")), 1);
        // The manager's list shows the change without being reopened by hand.
        QCOMPARE(f.t.dm.ADOQtixing.value(0, QStringLiteral("flag")).toInt(), 1);
        // No Birthday.wav file was created in this test, so the scheduler plays Normal.wav from
        // the waves folder instead.
        QCOMPARE(f.sound.played, QStringList{Media::wavesDir() + QStringLiteral("Normal.wav")});

        // Once flagged, the reminder stays quiet both ten seconds later and on the next day, and
        // the fired list keeps its one row.
        f.clock.advanceSeconds(10);
        QVERIFY(f.firedTexts().isEmpty());
        f.clock.set(at(kToday.addDays(1), 9, 30));
        QVERIFY(f.firedTexts().isEmpty());
        QCOMPARE(list.recordCount(), 1);
    }

    // Two reminders due in the same check come back in the order they were added. Each one's sound
    // is requested, so played holds both paths while playing holds only the last.
    void twoDueTogetherAreBothListedAndTheSecondSoundCutsTheFirst()
    {
        Fixture f;
        // Empty files are created so both chosen sounds exist; without them the scheduler would
        // fall back to Normal.wav.
        QDir().mkpath(Media::wavesDir());
        for (const char *name : {"Agent.wav", "Birthday.wav"}) {
            QFile wav(Media::wavesDir() + QLatin1String(name));
            QVERIFY(wav.open(QIODevice::WriteOnly));
        }
        f.add(at(kToday, 8, 0), false, QStringLiteral("第一"), QStringLiteral("Agent.wav"));
        // A daily reminder that began three days ago at 09:15, a time already passed today at
        // 09:30.
        f.add(at(kToday.addDays(-3), 9, 15), true, QStringLiteral("第二"), QStringLiteral("Birthday.wav"));
        QCOMPARE(f.firedTexts(), (QStringList{QStringLiteral("第一"), QStringLiteral("第二")}));
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 2);
        QCOMPARE(f.sound.played, (QStringList{Media::wavesDir() + QStringLiteral("Agent.wav"),
                                              Media::wavesDir() + QStringLiteral("Birthday.wav")}));
        QCOMPARE(f.sound.playing, Media::wavesDir() + QStringLiteral("Birthday.wav"));
    }

    // At 09:30:00.999 the clock is still not later than a reminder set for 09:30:00, so nothing
    // fires. The scheduler also does not rest, because the reminder is still due today; ten
    // seconds on, it fires.
    void reminderAtTheCurrentSecondFiresAtTheNextCheck()
    {
        Fixture f;
        f.add(at(kToday, 9, 30, 0), false);
        // Even late within the same second the time is not yet later than the reminder's.
        f.clock.set(at(kToday, 9, 30).addMSecs(999));
        QVERIFY(f.firedTexts().isEmpty());
        QVERIFY(!f.scheduler.isResting()); // it is still due today
        f.clock.advanceSeconds(10);
        QCOMPARE(f.firedTexts().size(), 1);
    }

    // A daily reminder fires once and records the day in lastt. The check then rests until
    // midnight; the next day it fires at 08:00:09 but not at 07:59:59. After a gap of three days
    // it fires only once.
    void dailyReminderFiresEveryDayWithoutARestart()
    {
        Fixture f;
        const qint64 id = f.add(at(kToday.addDays(-2), 8, 0), true, QStringLiteral("吃钙片"));
        QCOMPARE(f.firedTexts(), QStringList{QStringLiteral("吃钙片")});
        QCOMPARE(f.stored(id, "lastt").toString(), SqlDates::toStored(kToday));
        QCOMPARE(f.t.dm.ADOQtx.value(0, QStringLiteral("str")).toString().left(4), QStringLiteral("每日提醒"));

        // Nothing more today: the check rests for the rest of the day.
        f.clock.advanceSeconds(10);
        QVERIFY(f.firedTexts().isEmpty());
        QVERIFY(f.scheduler.isResting());
        f.clock.set(at(kToday, 23, 59, 59));
        QVERIFY(f.firedTexts().isEmpty());

        // Past midnight it looks again, and the reminder goes off at its time.
        const QDate tomorrow = kToday.addDays(1);
        // Five seconds past midnight the rest is over, although nothing is due yet.
        f.clock.set(at(tomorrow, 0, 0, 5));
        QVERIFY(!f.scheduler.isResting());
        QVERIFY(f.firedTexts().isEmpty());
        f.clock.set(at(tomorrow, 7, 59, 59));
        QVERIFY(f.firedTexts().isEmpty());
        f.clock.set(at(tomorrow, 8, 0, 9));
        QCOMPARE(f.firedTexts(), QStringList{QStringLiteral("吃钙片")});
        QCOMPARE(f.stored(id, "lastt").toString(), SqlDates::toStored(tomorrow));
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 2);

        // Days the program was not asked about are not made up for: one alarm a day.
        f.clock.set(at(tomorrow.addDays(3), 12, 0));
        QCOMPARE(f.firedTexts().size(), 1);
    }

    // After a check that found nothing due, the scheduler rests; wake is called after the add so
    // that the next check looks again and fires the 09:00 reminder.
    void aRestingCheckWakesForAReminderAddedToday()
    {
        Fixture f;
        QVERIFY(f.firedTexts().isEmpty());
        QVERIFY(f.scheduler.isResting());
        f.add(at(kToday, 9, 0), false);
        f.scheduler.wake();
        QCOMPARE(f.firedTexts().size(), 1);
    }

    // Columns are the stored sound name and the file expected to play from the waves folder.
    // Missing, empty and out-of-folder names fall back to Normal.wav, while ../Wave/Agent.wav
    // keeps only its file name and plays Agent.wav.
    void soundPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plays");
        QTest::newRow("present") << QStringLiteral("Agent.wav") << QStringLiteral("Agent.wav");
        QTest::newRow("missing") << QStringLiteral("Gone.wav") << QStringLiteral("Normal.wav");
        QTest::newRow("none chosen") << QString() << QStringLiteral("Normal.wav");
        QTest::newRow("leads out of Wave") << QStringLiteral("../bbfile50.dat") << QStringLiteral("Normal.wav");
        QTest::newRow("folder part dropped") << QStringLiteral("../Wave/Agent.wav") << QStringLiteral("Agent.wav");
    }
    // Only Agent.wav is created, so only the rows naming it may play it.
    void soundPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, plays);
        Fixture f;
        QDir().mkpath(Media::wavesDir());
        QFile wav(Media::wavesDir() + QStringLiteral("Agent.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        f.scheduler.PlayReminderSound(name);
        QCOMPARE(f.sound.playing, Media::wavesDir() + plays);
    }

    // A TDM with no database behind it: the check returns no reminders and leaves the error text
    // empty.
    void withoutAConnectionTheCheckIsQuiet()
    {
        FakeClock clock;
        TDM dm;
        FakeSoundPlayer sound;
        ReminderScheduler scheduler(dm, sound);
        QString error;
        QVERIFY(scheduler.CheckDueReminders(&error).isEmpty());
        QVERIFY(error.isEmpty());
    }

    // A trigger aborts the update of the second row, so marking it fails. The first reminder is
    // still returned, listed, played and flagged, and the abort text comes back as the error. The
    // third keeps flag 0. Once the trigger is dropped, the next check fires the second and third,
    // and ADOQtx grows to 3 rows.
    void aFailureHalfWayKeepsWhatWentOffBeforeIt()
    {
        Fixture f;
        const qint64 first = f.add(at(kToday, 8, 0), false, QStringLiteral("吃药"));
        const qint64 second = f.add(at(kToday, 8, 30), true, QStringLiteral("喝水"));
        const qint64 third = f.add(at(kToday, 9, 0), false, QStringLiteral("午睡"));
        // The disk fails on the second mark.
        f.t.dm.RunSql(QStringLiteral("create trigger fail before update on tixing when old.id = %1 "
                                     "begin select raise(abort, '磁盘写入失败'); end").arg(second));
        QString error;
        const QList<FiredReminder> fired = f.scheduler.CheckDueReminders(&error);
        QCOMPARE(error, QStringLiteral("磁盘写入失败"));
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired.first().id, first);
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 1); // listed for the alarm window
        QCOMPARE(f.sound.played.size(), 1);
        QCOMPARE(f.stored(first, "flag").toInt(), 1);
        QCOMPARE(f.stored(third, "flag").toInt(), 0); // tried again at the next check

        f.t.dm.RunSql(QStringLiteral("drop trigger fail"));
        QCOMPARE(f.firedTexts(), (QStringList{QStringLiteral("喝水"), QStringLiteral("午睡")}));
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 3);
    }

    // kMaxReminders rows are added at 12:00, 12:01 and so on. A thirteenth gets LimitReached and
    // the table stays at 12. Removing two by id shrinks both the table and the dataset to 10,
    // after which the same reminder is accepted.
    void bookKeepsTwelveAtMost()
    {
        Fixture f;
        QList<qint64> ids;
        for (int i = 0; i < ReminderBook::kMaxReminders; ++i)
            ids.append(f.add(at(kToday, 12, i), false, QString::number(i)));
        const ReminderBook::NewReminder thirteenth{at(kToday, 13, 0), QStringLiteral("Normal.wav"),
                                                   QStringLiteral("十三"), false};
        QCOMPARE(f.book.add(thirteenth), ReminderBook::AddResult::LimitReached);
        QCOMPARE(f.t.count(QStringLiteral("tixing")), 12);

        f.book.remove({ids[3], ids[7]});
        QCOMPARE(f.t.count(QStringLiteral("tixing")), 10);
        QCOMPARE(f.t.dm.ADOQtixing.recordCount(), 10);
        QCOMPARE(f.book.add(thirteenth), ReminderBook::AddResult::Added);
    }

    // The book stores datee without milliseconds (07:05:09.450 becomes 07:05:09). lastt is
    // midnight of the day before the first day (2027-01-01 gives 2026-12-31 00:00:00). The text is
    // trimmed, chongfu is 1 for a daily reminder and flag starts at 0.
    void bookStoresTheNewReminder()
    {
        Fixture f;
        const qint64 id = f.add(QDateTime(QDate(2027, 1, 1), QTime(7, 5, 9, 450)), true,
                                QStringLiteral("  元旦快乐  "), QStringLiteral("DayRemind.wav"));
        QCOMPARE(f.stored(id, "datee").toString(), QStringLiteral("2027-01-01 07:05:09"));
        QCOMPARE(f.stored(id, "lastt").toString(), QStringLiteral("2026-12-31 00:00:00"));
        QCOMPARE(f.stored(id, "neirong").toString(), QStringLiteral("元旦快乐"));
        QCOMPARE(f.stored(id, "shengyin").toString(), QStringLiteral("DayRemind.wav"));
        QCOMPARE(f.stored(id, "chongfu").toInt(), 1);
        QCOMPARE(f.stored(id, "flag").toInt(), 0);
    }

    // The limit of 250 is counted in characters after trimming. 250 emoji take 500 UTF-16 units in
    // a QString yet are accepted, while 251 are refused; a blank text gets EmptyText.
    void bookRefusesEmptyAndOverlongTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        const auto added = int(ReminderBook::AddResult::Added);
        const auto tooLong = int(ReminderBook::AddResult::TextTooLong);
        QTest::newRow("blank") << QStringLiteral("   ") << int(ReminderBook::AddResult::EmptyText);
        QTest::newRow("250 Chinese characters") << QString(250, QChar(0x559D)) << added;
        QTest::newRow("251 characters") << QString(251, u'a') << tooLong;
        QTest::newRow("250 after trimming") << QStringLiteral("  ") + QString(250, u'a') + QStringLiteral("  ")
                                            << added;
        // Characters outside the basic plane count once, as the database counts them.
        QTest::newRow("250 emoji") << QString::fromUcs4(std::u32string(250, U'\U0001F600').c_str(), 250) << added;
        QTest::newRow("251 emoji") << QString::fromUcs4(std::u32string(251, U'\U0001F600').c_str(), 251) << tooLong;
    }
    // A refused text must leave both the table and the dataset empty; an accepted one is stored
    // trimmed.
    void bookRefusesEmptyAndOverlongTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        Fixture f;
        QCOMPARE(int(f.book.add({at(kToday, 12, 0), QStringLiteral("Normal.wav"), text, false})), result);
        const bool added = result == int(ReminderBook::AddResult::Added);
        QCOMPARE(f.t.count(QStringLiteral("tixing")), added ? 1 : 0);
        QCOMPARE(f.t.dm.ADOQtixing.recordCount(), added ? 1 : 0);
        if (added)
            QCOMPARE(f.t.dm.ADOQtixing.value(0, QStringLiteral("neirong")).toString(), text.trimmed());
    }
};

// These tests create no widgets, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TstReminderScheduler)
#include "tst_reminderscheduler.moc"

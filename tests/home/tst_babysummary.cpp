/*
 * Tests the per-baby figures of the home page: the NextSolarBirthday and NextLunarBirthday
 * countdowns, BirthdayText wording, and AgeWordsOn with a corrected age after an early birth. It
 * also tests ReadBabySummaries and RemindersOn, reading from a temporary database. Every date
 * function is given a fixed day for today, so the expected values do not depend on the clock.
 */
#include "home/babysummary.h"
#include "profile/babyprofile.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

// Each baby's day as the home page tells it: ages, birthdays by both calendars, the
// latest measurements, read from a real database.
class TstBabySummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void solarBirthdays_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("turning");
        // From 2024-01-20 to 2024-10-08 is 11 + 29 + 31 + 30 + 31 + 30 + 31 + 31 + 30 + 8 = 262
        // days, and the baby then turns 2.
        QTest::newRow("later this year") << QDate(2022, 10, 8) << QDate(2024, 1, 20) << 262 << 2;
        QTest::newRow("today") << QDate(2022, 10, 8) << QDate(2024, 10, 8) << 0 << 2;
        // The birthday has just passed, so the next one falls in 2025: 364 days away, turning 3.
        QTest::newRow("passed: next year") << QDate(2022, 10, 8) << QDate(2024, 10, 9) << 364 << 3;
        // A baby born today counts its first birthday a year on, 365 days away, not today.
        QTest::newRow("born today: the first one") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << 365 << 1;
        // In a non-leap year a 29 February birthday falls on the 28th, one day after the 27th.
        QTest::newRow("29 Feb on 28 Feb") << QDate(2020, 2, 29) << QDate(2023, 2, 27) << 1 << 3;
        QTest::newRow("29 Feb, the 28th itself") << QDate(2020, 2, 29) << QDate(2023, 2, 28) << 0 << 3;
        QTest::newRow("29 Feb in a leap year") << QDate(2020, 2, 29) << QDate(2024, 2, 28) << 1 << 4;
        // -1 days means no countdown, and then neither the age turned nor the date is compared.
        QTest::newRow("before the birth") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << -1 << 0;
        QTest::newRow("no birth date") << QDate() << QDate(2024, 2, 1) << -1 << 0;
    }
    void solarBirthdays()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(int, turning);
        const BirthdayCountdown next = NextSolarBirthday(birth, today);
        QCOMPARE(next.days, days);
        if (days >= 0) {
            QCOMPARE(next.turning, turning);
            // The date of the birthday must equal today plus the countdown.
            QCOMPARE(today.addDays(days), next.on);
        }
    }

    // Lunar dates from the published calendar (and 除夕 below): 正月初一 2020-01-25 and 2021-02-12; 闰四月
    // of 2020 begins 2020-05-23, 四月初一 of 2021 is 2021-05-12; 二月初一 of 2022 is
    // 2022-03-03, of 2023 2023-02-20 (闰二月初一 2023-03-22), of 2024 2024-03-10.
    void lunarBirthdays_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("turning");
        QTest::newRow("new year's day") << QDate(2020, 1, 25) << QDate(2021, 1, 1) << QDate(2021, 2, 12) << 1;
        QTest::newRow("on the day") << QDate(2020, 1, 25) << QDate(2021, 2, 12) << QDate(2021, 2, 12) << 1;
        // A birth in a leap fourth month takes its birthday on the plain fourth month of later
        // years.
        QTest::newRow("born in a leap month: kept in the plain month")
            << QDate(2020, 5, 23) << QDate(2021, 1, 1) << QDate(2021, 5, 12) << 1;
        QTest::newRow("a leap month is no birthday")
            << QDate(2022, 3, 3) << QDate(2023, 3, 1) << QDate(2024, 3, 10) << 2;
        QTest::newRow("before the leap month") << QDate(2022, 3, 3) << QDate(2023, 2, 1) << QDate(2023, 2, 20) << 1;
        // 除夕 of 2021 was 腊月三十, of 2022 腊月二十九, of 2023 腊月三十 again.
        QTest::newRow("30th in a month of 29 days: its last day")
            << QDate(2021, 2, 11) << QDate(2021, 3, 1) << QDate(2022, 1, 31) << 1;
        QTest::newRow("30th in a month of 30 days") << QDate(2021, 2, 11) << QDate(2022, 2, 1) << QDate(2023, 1, 21) << 2;
    }
    void lunarBirthdays()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QDate, on);
        QFETCH(int, turning);
        const BirthdayCountdown next = NextLunarBirthday(birth, today);
        QCOMPARE(next.on, on);
        // The countdown must agree with the date it reports.
        QCOMPARE(next.days, int(today.daysTo(on)));
        QCOMPARE(next.turning, turning);
    }

    void lunarBirthdayOutsideTheCalendarIsUntold()
    {
        // A 1985 birth date gets no lunar countdown (-1), and BirthdayText gives an empty string
        // for such a countdown.
        QCOMPARE(NextLunarBirthday(QDate(1985, 5, 1), QDate(2024, 1, 1)).days, -1);
        QCOMPARE(BirthdayText(QStringLiteral("农历"), NextLunarBirthday(QDate(1985, 5, 1), QDate(2024, 1, 1))), QString());
    }

    void birthdayWords_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << 0 << QStringLiteral("今天是公历生日（满2岁）");
        QTest::newRow("tomorrow") << 1 << QStringLiteral("明天是公历生日（满2岁）");
        QTest::newRow("later") << 12 << QStringLiteral("公历生日还有12天（满2岁）");
    }
    void birthdayWords()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        // 0 days reads as today, 1 as tomorrow, and more as a number of days, each followed by the
        // age turned in brackets.
        QCOMPARE(BirthdayText(QStringLiteral("公历"), {days, QDate(), 2}), text);
    }

    void agesWithTheCorrectedAgeWhereItApplies_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("corrected");
        const QDate today(2024, 1, 20);
        // 2022-10-08 to 2024-01-20 is 1 year, 3 months and 12 days. With no due date, no corrected
        // age is given.
        QTest::newRow("on time") << QDate(2022, 10, 8) << QDate() << false << QStringLiteral("1岁3个月12天") << QString();
        // Birth 2023-09-01 gives 4 months 19 days, and the due date 2023-10-27 gives a corrected
        // age of 2 months 24 days.
        QTest::newRow("born 8 weeks early") << QDate(2023, 9, 1) << QDate(2023, 10, 27) << false
                                            << QStringLiteral("4个月19天") << QStringLiteral("矫正年龄 2个月24天");
        QTest::newRow("switched off") << QDate(2023, 9, 1) << QDate(2023, 10, 27) << true << QStringLiteral("4个月19天")
                                      << QString();
        // Past two years of age, the corrected age is dropped even with an early due date.
        QTest::newRow("past two years") << QDate(2021, 9, 1) << QDate(2021, 10, 27) << false
                                        << QStringLiteral("2岁4个月19天") << QString();
        QTest::newRow("no birth date") << QDate() << QDate() << false << QString() << QString();
    }
    void agesWithTheCorrectedAgeWhereItApplies()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, due);
        QFETCH(bool, off);
        QFETCH(QString, age);
        QFETCH(QString, corrected);
        BabyFacts facts;
        facts.birth = birth;
        facts.dueDate = due;
        facts.correctedAgeOff = off;
        const AgeWords words = AgeWordsOn(facts, QDate(2024, 1, 20));
        QCOMPARE(words.age, age);
        QCOMPARE(words.corrected, corrected);
    }

    // Summaries in the order of the baby list, from the newest measurements, with
    // the percentile of the baby's sex and age; a baby without records says nothing.
    void summariesOfEveryBabyFromTheDatabase()
    {
        TempDatabase t;
        const int ming = t.addBaby(QStringLiteral("小明"));
        const int hong = t.addBaby(QStringLiteral("小红"));
        // The birth date is stored as text with a time of day. Heights are inserted out of date
        // order, so the newest (86.0 on 2024-01-10) must be chosen, not the last inserted or the
        // tallest.
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?), (?, '性别', '男')"),
                    {ming, QStringLiteral("2022-10-08 08:00:00"), ming});
        t.dm.RunSql(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, 80.0), (?, ?, 86.0), (?, ?, 70.0)"),
                    {ming, QDate(2023, 12, 1), ming, QDate(2024, 1, 10), ming, QDate(2023, 6, 1)});
        t.dm.RunSql(QStringLiteral("insert into tizhongjilu (xmid, datee, tizhong) values (?, ?, 11.5)"), {ming, QDate(2024, 1, 10)});
        // Of the two first-time events, the one on today's date is the latest, so its age matches
        // today's age.
        t.dm.RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong) values (?, ?, '第一次独走'), (?, ?, '第一次笑')"),
                    {ming, QDate(2024, 1, 20), ming, QDate(2022, 12, 1)});

        const QList<BabySummary> list = ReadBabySummaries(t.dm, QDate(2024, 1, 20));
        QCOMPARE(list.size(), 2);
        const BabySummary &m = list.at(0);
        QCOMPARE(m.name, QStringLiteral("小明"));
        QCOMPARE(m.age.age, QStringLiteral("1岁3个月12天"));
        QCOMPARE(m.solar.days, 262);
        QVERIFY(m.lunar.days >= 0);
        QCOMPARE(m.height.date, QDate(2024, 1, 10));
        QCOMPARE(m.height.value, 86.0);
        const QString height = LatestMeasureText(GrowthChart::Height, m.height);
        QVERIFY2(height.startsWith(QStringLiteral("身高 86.0 厘米（")) && height.contains(QStringLiteral("约第")),
                 qPrintable(height));
        QVERIFY(!std::isnan(m.weight.percentile));
        // With no vaccination rows recorded, early doses show as due.
        QVERIFY(!m.dosesDue.isEmpty()); // nothing recorded: the early doses are overdue
        QCOMPARE(m.lastFirst.what, QStringLiteral("第一次独走"));
        QCOMPARE(m.lastFirstAge, QStringLiteral("1岁3个月12天"));

        // The second baby has no facts or records: an empty age, no countdown, no measurements or
        // doses, and a lastFirst id of 0.
        const BabySummary &h = list.at(1);
        QCOMPARE(h.babyId, hong);
        QVERIFY(h.age.age.isEmpty());
        QCOMPARE(h.solar.days, -1);
        QVERIFY(!h.height.date.isValid());
        QCOMPARE(LatestMeasureText(GrowthChart::Weight, h.weight), QString());
        QVERIFY(h.dosesDue.isEmpty());
        QCOMPARE(h.lastFirst.id, 0);
    }

    // Today's reminders: single ones of that day, daily ones begun by then, by time.
    void remindersOfADay()
    {
        TempDatabase t;
        const QDate day(2024, 1, 20);
        // chongfu 0 marks a single reminder and 1 a daily one. The daily reminder from 2023-05-01
        // 08:30 shows on the asked day at 08:30. Tomorrow's single reminder and the daily one
        // starting in three days are left out.
        t.dm.RunSql(QStringLiteral("insert into tixing (datee, shengyin, neirong, chongfu) values "
                                   "(?, '', '打疫苗', 0), (?, '', '喂鱼油', 1), (?, '', '明天的', 0), (?, '', '以后才开始', 1)"),
                    {QDateTime(day, QTime(15, 0)), QDateTime(QDate(2023, 5, 1), QTime(8, 30)),
                     QDateTime(day.addDays(1), QTime(9, 0)), QDateTime(day.addDays(3), QTime(7, 0))});
        const QList<DayReminder> today = RemindersOn(t.dm, day);
        QCOMPARE(today.size(), 2);
        // The day's reminders are ordered by time, so 08:30 comes before 15:00.
        QCOMPARE(today.at(0).text, QStringLiteral("喂鱼油"));
        QCOMPARE(today.at(0).when, QDateTime(day, QTime(8, 30)));
        QVERIFY(today.at(0).daily);
        QCOMPARE(today.at(1).text, QStringLiteral("打疫苗"));
        const QList<DayReminder> tomorrow = RemindersOn(t.dm, day.addDays(1));
        QCOMPARE(tomorrow.size(), 2);
        // Tomorrow the daily reminder at 08:30 comes first and the single 09:00 reminder second.
        QCOMPARE(tomorrow.at(1).text, QStringLiteral("明天的"));
    }
};

QTEST_GUILESS_MAIN(TstBabySummary)
#include "tst_babysummary.moc"

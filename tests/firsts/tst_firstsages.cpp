/*
 * Tests how ages and milestone marks are worked out, as pure functions on BabyFacts built by
 * born(), with no database. AgeOnDay renders the age on a given day. For a baby born between 3 and
 * 17 weeks before the due date, it counts from the due date until the second birthday and says so
 * in the tooltip. MilestoneMarks takes the earliest record of each of six motor milestones and
 * places it before, within or past its window in months. A checkbox-driven flag, correctedAgeOff,
 * turns the correction off.
 */
#include "firsts/firstsages.h"
#include "growth/growthcurves.h"
#include "profile/babyprofile.h"

#include <QTest>

namespace {

// birthText is the ISO form of the birth date, and off maps to the parent's switch,
// correctedAgeOff.
BabyFacts born(const QDate &birth, const QDate &due = {}, bool off = false)
{
    BabyFacts facts;
    facts.birth = birth;
    facts.birthText = birth.toString(Qt::ISODate);
    facts.dueDate = due;
    facts.correctedAgeOff = off;
    return facts;
}

FirstRecord first(const char *what, const QDate &date)
{
    FirstRecord r;
    r.what = QString::fromUtf8(what);
    r.date = date;
    return r;
}

} // namespace

class TstFirstsAges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agesToTheDay_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("corrected");
        const QDate none;
        QTest::newRow("birth day") << QDate(2023, 1, 10) << none << QDate(2023, 1, 10) << QStringLiteral("出生当天") << false;
        QTest::newRow("days") << QDate(2023, 1, 10) << none << QDate(2023, 1, 22) << QStringLiteral("12天") << false;
        // From 2022-10-08 to 2024-01-08 is 1 year and 3 months, and 12 more days reach 2024-01-20.
        QTest::newRow("years months days") << QDate(2022, 10, 8) << none << QDate(2024, 1, 20)
                                           << QStringLiteral("1岁3个月12天") << false;
        QTest::newRow("whole year") << QDate(2022, 10, 8) << none << QDate(2023, 10, 8) << QStringLiteral("1岁") << false;
        // A month from the 31st ends on the last day of a shorter month.
        QTest::newRow("month end") << QDate(2023, 1, 31) << none << QDate(2023, 2, 28) << QStringLiteral("1个月") << false;
        // One month from 2023-01-31 ends on 2023-02-28, so 2023-03-01 is one month and one day.
        QTest::newRow("month end next day") << QDate(2023, 1, 31) << none << QDate(2023, 3, 1) << QStringLiteral("1个月1天") << false;
        // For a 29 February birth, the first birthday in a non-leap year falls on 28 February.
        QTest::newRow("leap day birth") << QDate(2020, 2, 29) << none << QDate(2021, 2, 28) << QStringLiteral("1岁") << false;
        QTest::newRow("leap day after") << QDate(2020, 2, 29) << none << QDate(2021, 3, 1) << QStringLiteral("1岁1天") << false;
        QTest::newRow("before birth") << QDate(2023, 1, 10) << none << QDate(2023, 1, 1) << QStringLiteral("出生前") << false;
        // Born 8 weeks early: ages count from the due date until the second birthday.
        QTest::newRow("preterm") << QDate(2023, 1, 1) << QDate(2023, 2, 26) << QDate(2023, 6, 1)
                                 << QStringLiteral("3个月6天") << true;
        // The due date 2023-02-26 is 56 days, or 8 weeks, after birth. On 2023-06-01 the corrected
        // age is 3 months from the due date plus 6 days; on 2023-02-14 the due date is still 12
        // days away.
        QTest::newRow("preterm before due date") << QDate(2023, 1, 1) << QDate(2023, 2, 26) << QDate(2023, 2, 14)
                                                 << QStringLiteral("预产期前12天") << true;
        // On the second birthday the correction ends, and the actual age of 2 years is shown.
        QTest::newRow("preterm second birthday") << QDate(2023, 1, 1) << QDate(2023, 2, 26) << QDate(2025, 1, 1)
                                                 << QStringLiteral("2岁") << false;
        // Corrected from 2023-02-26, 2024-12-31 is 1 year to 2024-02-26, then 10 months to
        // 2024-12-26, then 5 days.
        QTest::newRow("preterm day before it") << QDate(2023, 1, 1) << QDate(2023, 2, 26) << QDate(2024, 12, 31)
                                               << QStringLiteral("1岁10个月5天") << true;
        // 3 and 17 weeks are the limits; beyond is a picker left at its default.
        QTest::newRow("3 weeks early") << QDate(2023, 1, 1) << QDate(2023, 1, 22) << QDate(2023, 2, 1)
                                       << QStringLiteral("10天") << true;
        // A due date 21 days after birth is corrected: 10 days from 2023-01-22 to 2023-02-01. At
        // 20 days it is not, and the actual age is a full month.
        QTest::newRow("20 days early") << QDate(2023, 1, 1) << QDate(2023, 1, 21) << QDate(2023, 2, 1)
                                       << QStringLiteral("1个月") << false;
        // 2023-04-30 is 119 days, or 17 weeks, after birth, so the correction still applies: 1 day
        // later is shown as 1 day.
        QTest::newRow("17 weeks early") << QDate(2023, 1, 1) << QDate(2023, 4, 30) << QDate(2023, 5, 1)
                                        << QStringLiteral("1天") << true;
        // At 126 days, or 18 weeks, the due date is ignored, and the actual age from 2023-01-01 to
        // 2023-05-08 is 4 months and 7 days.
        QTest::newRow("18 weeks: default") << QDate(2023, 1, 1) << QDate(2023, 5, 7) << QDate(2023, 5, 8)
                                           << QStringLiteral("4个月7天") << false;
        // A due date before birth is ignored: from 2023-01-20 to 2023-02-01 is 12 days.
        QTest::newRow("due before birth") << QDate(2023, 1, 20) << QDate(2023, 1, 1) << QDate(2023, 2, 1)
                                          << QStringLiteral("12天") << false;
        // Without a birth date no age is shown, even when a due date is known.
        QTest::newRow("no birth date") << QDate() << QDate(2023, 1, 1) << QDate(2023, 2, 1) << QString() << false;
    }
    void agesToTheDay()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, due);
        QFETCH(QDate, on);
        QFETCH(QString, shown);
        QFETCH(bool, corrected);
        // born is called without its third argument, so the correction is left on.
        const FirstAge age = AgeOnDay(born(birth, due), on);
        QCOMPARE(age.shown, shown);
        QCOMPARE(age.corrected, corrected);
        if (corrected) {
            QVERIFY(age.tooltip.contains(QStringLiteral("按矫正月龄")));
            // The tooltip also gives the actual age, in the same words as AgeTextWithDays.
            QVERIFY(age.tooltip.contains(QStringLiteral("实际年龄：") + AgeTextWithDays(birth, on)));
        }
    }

    void theParentCanSwitchCorrectedAgeOff()
    {
        // With the switch off, the age counts from birth: 2023-01-01 to 2023-06-01 is exactly 5
        // months.
        const FirstAge age = AgeOnDay(born(QDate(2023, 1, 1), QDate(2023, 2, 26), true), QDate(2023, 6, 1));
        QVERIFY(!age.corrected);
        QCOMPARE(age.shown, QStringLiteral("5个月"));
    }

    void theSixWhoWindows()
    {
        const QList<MotorMilestone> &m = MotorMilestones();
        QCOMPARE(m.size(), 6);
        const QList<std::tuple<const char *, double, double>> expected{
            {"独坐", 3.8, 9.2}, {"扶站", 4.8, 11.4}, {"手膝爬", 5.2, 13.5},
            {"扶走", 5.9, 13.7}, {"独站", 6.9, 16.9}, {"独走", 8.2, 17.6}};
        // Each window runs from fromMonths to toMonths, as fractional months of age.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(m[i].name, QString::fromUtf8(std::get<0>(expected[i])));
            QCOMPARE(m[i].fromMonths, std::get<1>(expected[i]));
            QCOMPARE(m[i].toMonths, std::get<2>(expected[i]));
        }
        // Every milestone is one of the prepared firsts, so picking from the list marks it.
        for (const MotorMilestone &milestone : m) {
            // Each milestone's keyword must occur in some prepared first, so choosing that entry
            // from the list yields a record the milestone recognises.
            QVERIFY2(std::any_of(PreparedFirsts().begin(), PreparedFirsts().end(),
                                 [&](const QString &p) { return p.contains(milestone.keyword); }),
                     qPrintable(milestone.name));
        }
    }

    void marksStandBeforeWithinOrPastTheirWindows()
    {
        const QDate birth(2023, 1, 1);
        const QList<FirstRecord> records{
            first("第一次独坐", QDate(2023, 4, 1)),  // 2.96 months: early
            first("第一次独坐", QDate(2023, 6, 1)),  // a later one does not count
            first("第一次爬", QDate(2023, 8, 1)),    // 6.96 months: within
            first("第一次独走", QDate(2024, 8, 1)),  // 19 months: past 17.6
            first("第一次笑", QDate(2023, 2, 1)),    // no milestone
        };
        // Three marks come out: sitting once, from its earlier record; crawling; and walking.
        // Smiling matches no milestone.
        const QList<MilestoneMark> marks = MilestoneMarks(born(birth), records);
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks[0].milestone, 0);
        QCOMPARE(marks[0].date, QDate(2023, 4, 1));
        QCOMPARE(marks[0].place, MilestoneMark::Place::Before);
        QCOMPARE(marks[1].milestone, 2);
        QCOMPARE(marks[1].place, MilestoneMark::Place::Within);
        QCOMPARE(marks[2].milestone, 5);
        QCOMPARE(marks[2].place, MilestoneMark::Place::After);
        // The explanatory note includes the past-window text and says that it is not a diagnosis.
        QVERIFY(MilestoneNote().contains(PastWindowText()));
        QVERIFY(MilestoneNote().contains(QStringLiteral("不是诊断")));
    }

    void aPretermBabysMarkStandsAtCorrectedAge()
    {
        // Walking at 19 months of age is 17 months corrected for 8 weeks: within the window.
        const BabyFacts facts = born(QDate(2023, 1, 1), QDate(2023, 2, 26));
        // From the due date 2023-02-26 to 2024-08-01 is about 17.2 months, inside walking's window
        // of 8.2 to 17.6.
        const QList<MilestoneMark> marks = MilestoneMarks(facts, {first("第一次独走", QDate(2024, 8, 1))});
        QCOMPARE(marks.size(), 1);
        QVERIFY(marks[0].corrected);
        QCOMPARE(marks[0].place, MilestoneMark::Place::Within);
        QVERIFY(qAbs(marks[0].ageMonths - 17.2) < 0.1);
    }
};

QTEST_GUILESS_MAIN(TstFirstsAges)
#include "tst_firstsages.moc"

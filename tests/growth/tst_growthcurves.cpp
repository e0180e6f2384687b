/*
 * Checks the growth-curve calculations without any widgets: the WHO LMS rows read through
 * WhoStandard, the z-score and percentile conversions, BuildGrowthCurves, and the helpers that
 * write ages and percentiles as text. Each slot builds a BabyFacts with facts(), passes dated
 * values to BuildGrowthCurves for the height or weight chart, and inspects the result. The bands
 * are percentile curves split into segments, and the points are placed by age in days and months,
 * each with a kind. initTestCase fixes the date format to yyyy-MM-dd so the expected texts hold,
 * and cleanupTestCase clears it after the last slot.
 */
#include "base/dateformats.h"
#include "growth/growthcurves.h"
#include "profile/babyprofile.h"

#include <QTest>

namespace {

// Fills the first three fields of BabyFacts: the birth date, the birth text as the profile would
// hold it, and the sex text. An invalid date gives a null text, the same as a birth date never
// entered. dueDate and correctedAgeOff are left at their defaults unless a test sets them
// afterwards.
BabyFacts facts(const QDate &birth, const QString &sex)
{
    return {birth, birth.isValid() ? birth.toString(Qt::ISODate) : QString(), sex};
}

// Returns a reference to a single static copy that the next call overwrites. Every caller here
// therefore copies the result into its own Lms at once; keeping the reference across two calls
// would only ever show the later row.
const Lms &at(WhoStandard::Measure measure, Sex sex, int day)
{
    static Lms lms;
    lms = *WhoStandard::get(measure).at(sex, day);
    return lms;
}

} // namespace

class TstGrowthCurves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss")); }
    void cleanupTestCase() { DateFormats::setForTesting({}, {}); }

    // The published values at the percentile curves read back as those percentiles.
    void knownValuesGiveTheirPercentiles_data()
    {
        // The enums are carried as int columns and cast back in the test body; sex 1 is used for
        // the boys' rows and 2 for the girls'.
        QTest::addColumn<int>("measure");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<double>>("values"); // at P3, P15, P50, P85, P97
        // A tolerance of 0.0015 allows half a gram of rounding on kilograms. A tolerance of 0.051
        // allows a table rounded to one decimal, plus a little floating-point slack.
        QTest::addColumn<double>("tolerance");
        const int weight = int(WhoStandard::Measure::WeightForAge);
        const int length = int(WhoStandard::Measure::LengthForAge);
        // The check values of the tables' own description, to the gram.
        QTest::newRow("boys' weight at birth") << weight << 1 << 0 << QList<double>{2.507, 2.865, 3.346, 3.878, 4.35}
                                               << 0.0015;
        // The WHO's printed percentile tables, to one decimal.
        QTest::newRow("girls' weight at birth") << weight << 2 << 0 << QList<double>{2.4, 2.8, 3.2, 3.7, 4.2} << 0.051;
        QTest::newRow("boys' length at birth") << length << 1 << 0 << QList<double>{46.3, 47.9, 49.9, 51.8, 53.4}
                                               << 0.051;
        QTest::newRow("girls' length at birth") << length << 2 << 0 << QList<double>{45.6, 47.2, 49.1, 51.1, 52.7}
                                                << 0.051;
    }
    void knownValuesGiveTheirPercentiles()
    {
        QFETCH(int, measure);
        QFETCH(int, sex);
        QFETCH(int, day);
        QFETCH(QList<double>, values);
        QFETCH(double, tolerance);
        const Lms lms = at(WhoStandard::Measure(measure), Sex(sex), day);
        const QList<PercentileCurve> &curves = StandardCurves();
        const double percentiles[] = {3, 15, 50, 85, 97};
        // values and percentiles are indexed by the curve index, so StandardCurves must hold five
        // curves in the order P3, P15, P50, P85, P97.
        for (int i = 0; i < curves.size(); ++i) {
            // Reads the value on each curve, then walks the reverse path: ZScore of that value,
            // through PercentileOfZ and rounded, must give the curve's own percentile back, e.g.
            // the boys' 2.507 kg at birth must read as 3.
            const double value = ValueAtZ(lms, curves[i].z);
            QVERIFY2(qAbs(value - values[i]) <= tolerance,
                     qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QLatin1String(curves[i].name)).arg(value).arg(values[i])));
            QCOMPARE(qRound(PercentileOfZ(ZScore(lms, value))), int(percentiles[i]));
        }
    }

    void theLengthStandardStepsAtTwoYears()
    {
        // Day 730 is the last row of the lying standard and day 731 the first standing one. The
        // median drops by 0.6715 cm between them, so a single length can fall on opposite sides of
        // P50.
        const Lms lying = at(WhoStandard::Measure::LengthForAge, Sex::Boy, 730);
        const Lms standing = at(WhoStandard::Measure::LengthForAge, Sex::Boy, 731);
        QVERIFY(!lying.standing);
        QVERIFY(standing.standing);
        QCOMPARE(lying.m, 87.8018);
        QCOMPARE(standing.m, 87.1303);
        // 87.5 cm is below the middle lying and above it standing.
        QVERIFY(PercentileOfZ(ZScore(lying, 87.5)) < 50);
        QVERIFY(PercentileOfZ(ZScore(standing, 87.5)) > 50);

        // Drawn as two segments that are not joined; weight has one.
        const GrowthCurves curves = BuildGrowthCurves(GrowthChart::Height, facts(QDate(2020, 1, 1), QStringLiteral("男")), {});
        // Five bands, ordered P3 to P97, so index 2 is P50.
        QCOMPARE(curves.bands.size(), 5);
        const PercentileBand &p50 = curves.bands[2];
        QCOMPARE(p50.name, QStringLiteral("P50"));
        QCOMPARE(p50.segments.size(), 2);
        // x is age in months, i.e. days divided by kDaysPerMonth. The first segment ends on day
        // 730 at the lying median, and the second starts one day later at the lower standing
        // median, so the drop is never joined by a line.
        QCOMPARE(p50.segments[0].first(), QPointF(0, 49.8842));
        QCOMPARE(p50.segments[0].last(), QPointF(730 / kDaysPerMonth, 87.8018));
        QCOMPARE(p50.segments[1].first(), QPointF(731 / kDaysPerMonth, 87.1303));
        // The second segment runs to the end of the table, which rounds to 60 months (five years).
        QCOMPARE(qRound(p50.segments[1].last().x()), 60);
        const GrowthCurves weights = BuildGrowthCurves(GrowthChart::Weight, facts(QDate(2020, 1, 1), QStringLiteral("女")), {});
        // The weight standard has no step, so it is one segment, and band 0 (P3) ends below band 4
        // (P97).
        QCOMPARE(weights.bands[0].segments.size(), 1);
        QVERIFY(weights.bands[0].segments[0].last().y() < weights.bands[4].segments[0].last().y());
    }

    void pointsArePlacedByAge()
    {
        const QDate birth(2023, 1, 15);
        // Indices 0 to 3 are plausible, at 0, 90, 456 and 732 days after 2023-01-15 (2024 is a
        // leap year, so 365 + 91 = 456). Index 4 is past five years. Indices 5 to 8 are
        // implausible: zero, 300 cm, a date before birth, and 30 cm at about 17 months.
        const QList<GrowthPoint> measurements{
            {QDate(2023, 1, 15), 50.0},  {QDate(2023, 4, 15), 60.0}, {QDate(2024, 4, 15), 76.0},
            {QDate(2025, 1, 16), 86.0},  {QDate(2028, 6, 1), 115.0}, {QDate(2024, 5, 1), 0.0},
            {QDate(2024, 6, 1), 300.0},  {QDate(2022, 12, 1), 50.0}, {QDate(2024, 7, 1), 30.0},
        };
        const GrowthCurves curves = BuildGrowthCurves(GrowthChart::Height, facts(birth, QStringLiteral("女")), measurements);
        QVERIFY(curves.missing.isEmpty());
        // No point is dropped. Every measurement comes back in input order, implausible ones
        // included, so the indices match the list above.
        QCOMPARE(curves.points.size(), measurements.size());
        const int days[] = {0, 90, 456, 732};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(curves.points[i].ageDays, days[i]);
            // ageMonths is the day count divided by kDaysPerMonth, not a count of calendar months.
            QCOMPARE(curves.points[i].ageMonths, days[i] / kDaysPerMonth);
            QCOMPARE(curves.points[i].kind, CurvePoint::Kind::Standard);
            QVERIFY(curves.points[i].percentile > 0 && curves.points[i].percentile < 100);
        }
        // Day 456 is before the second birthday, so the point stands against the lying standard;
        // day 732 is past day 730, so it stands against the standing one.
        QVERIFY(!curves.points[2].standing);
        QVERIFY(curves.points[3].standing);
        QCOMPARE(curves.points[4].kind, CurvePoint::Kind::OutsideAges);
        // Past the ages of the standard there is no percentile at all: it is NaN, not clamped to 0
        // or 100.
        QVERIFY(std::isnan(curves.points[4].percentile));
        for (int i = 5; i < 9; ++i)
            QCOMPARE(curves.points[i].kind, CurvePoint::Kind::Implausible);
        // Index 5 holds 0 and its problem names a zero or negative value. Index 7 is dated before
        // birth, and its problem says the measurement precedes the birth date.
        QCOMPARE(curves.points[5].problem, QStringLiteral("数值为0或负数"));
        QCOMPARE(curves.points[7].problem, QStringLiteral("测量日期早于出生日期"));

        // A weight of 0 is implausible too; without sex the points still stand by age.
        const GrowthCurves noSex = BuildGrowthCurves(GrowthChart::Weight, facts(birth, QString()),
                                                     {{QDate(2023, 2, 14), 0.0}, {QDate(2023, 2, 14), 4.5}});
        // Without sex there are no bands, but the point is still placed at 30 days (2023-01-15 to
        // 2023-02-14) and stays Standard. Its percentile is NaN because no sex-specific table
        // applies.
        QVERIFY(noSex.bands.isEmpty());
        QCOMPARE(noSex.points[0].kind, CurvePoint::Kind::Implausible);
        QCOMPARE(noSex.points[1].kind, CurvePoint::Kind::Standard);
        QCOMPARE(noSex.points[1].ageDays, 30);
        QVERIFY(std::isnan(noSex.points[1].percentile));
    }

    void aPretermBabysPointsStandAtCorrectedAgeUntilTheSecondBirthday()
    {
        // Born 8 weeks (56 days) before the due date.
        BabyFacts early = facts(QDate(2023, 1, 1), QStringLiteral("男"));
        // The due date is 31 days of January plus 25 of February after birth.
        early.dueDate = QDate(2023, 2, 26);
        const QList<GrowthPoint> measurements{
            {QDate(2023, 6, 1), 60.0}, {QDate(2024, 12, 31), 84.0}, {QDate(2025, 1, 1), 84.5}, {QDate(2023, 2, 10), 44.0}};
        const GrowthCurves curves = BuildGrowthCurves(GrowthChart::Height, early, measurements);
        QVERIFY(curves.corrected);
        // Corrected age counts from the due date: 151 - 56 = 95 days. ageFrom records which date
        // the count started from.
        QCOMPARE(curves.points[0].ageDays, 151 - 56);
        QCOMPARE(curves.points[0].ageFrom, early.dueDate);
        QCOMPARE(curves.points[0].kind, CurvePoint::Kind::Standard);
        // Day 730 is still corrected, giving 674 days; correction stops only on day 731.
        QCOMPARE(curves.points[1].ageDays, 730 - 56);
        QCOMPARE(curves.points[2].ageDays, 731); // the second birthday: age again
        QCOMPARE(curves.points[2].ageFrom, early.birth);
        // Measured before the due date: no band to stand against, and not a wrong value.
        QCOMPARE(curves.points[3].kind, CurvePoint::Kind::OutsideAges);
        const QString text = CurvePointText(GrowthChart::Height, curves.points[0], early.birth, Sex::Boy);
        // The text gives the calendar age from birth (5 months, 2023-01-01 to 2023-06-01). It then
        // gives the corrected age from 2023-02-26 (3 months and 6 days), with a note that the
        // point is drawn at corrected age.
        QVERIFY2(text.contains(QStringLiteral("\n5个月\n矫正年龄 3个月6天（按矫正月龄画出）")), qPrintable(text));
        // The point before the due date is explained as earlier than the due date rather than
        // being marked as a wrong value.
        QVERIFY(CurvePointText(GrowthChart::Height, curves.points[3], early.birth, Sex::Boy).contains(QStringLiteral("早于预产期")));

        // Switched off by the parent, or a due date that is only a picker's default: age.
        BabyFacts off = early;
        off.correctedAgeOff = true;
        BabyFacts term = early;
        // A due date 151 days after birth is not taken as a real one, so the points fall back to
        // plain age, just as when correction is switched off.
        term.dueDate = QDate(2023, 6, 1);
        for (const BabyFacts &f : {off, term}) {
            const GrowthCurves plain = BuildGrowthCurves(GrowthChart::Height, f, measurements);
            QVERIFY(!plain.corrected);
            QCOMPARE(plain.points[0].ageDays, 151);
        }
    }

    void aPointsTooltipGivesDateAgeValueAndPercentile()
    {
        const QDate birth(2023, 2, 10);
        const QDate on(2024, 5, 20); // 1 year 3 months
        // Uses the LMS row for the exact day count between birth and the measurement, so the value
        // lies on z = 0.3055 for that age.
        const Lms lms = at(WhoStandard::Measure::WeightForAge, Sex::Boy, int(birth.daysTo(on)));
        const double value = ValueAtZ(lms, 0.3055); // the 62nd percentile
        const GrowthCurves curves = BuildGrowthCurves(GrowthChart::Weight, facts(birth, QStringLiteral("男")), {{on, value}});
        // The expected lines are: the date; the age (1 year 3 months, with the 10 extra days not
        // shown); the weight in kg, formatted as QString::arg formats the double; and the rounded
        // percentile, naming the WHO standard.
        QCOMPARE(CurvePointText(GrowthChart::Weight, curves.points[0], birth, Sex::Boy),
                 QStringLiteral("2024-05-20\n1岁3个月\n体重 %1 kg\n约第62百分位（WHO标准）").arg(value));
    }

    void missingSexOrBirthDateIsSaidWithWhereToAddIt()
    {
        const QList<GrowthPoint> one{{QDate(2024, 1, 1), 5.0}};
        const GrowthCurves noSex = BuildGrowthCurves(GrowthChart::Weight, facts(QDate(2023, 6, 1), QString()), one);
        // There is exactly one message. It names sex and the baby information page where sex is
        // entered; the birth date is present, so nothing is said about it.
        QCOMPARE(noSex.missing.size(), 1);
        QVERIFY(noSex.missing[0].contains(QStringLiteral("性别")));
        QVERIFY(noSex.missing[0].contains(QStringLiteral("“宝宝信息”页")));
        QVERIFY(noSex.bands.isEmpty());

        // Without a birth date no age can be worked out, so the points are empty too, not only the
        // bands.
        const GrowthCurves noBirth = BuildGrowthCurves(GrowthChart::Height, facts(QDate(), QStringLiteral("女")), one);
        QCOMPARE(noBirth.missing.size(), 1);
        QVERIFY(noBirth.missing[0].contains(QStringLiteral("出生日期")));
        QVERIFY(noBirth.missing[0].contains(QStringLiteral("“宝宝信息”页")));
        QVERIFY(noBirth.points.isEmpty());
        QVERIFY(noBirth.bands.isEmpty());

        // The birth date is invalid while its text is 不详, and sex is empty. This gives two
        // messages: the birth one comes first and quotes the text that could not be read.
        const GrowthCurves unreadable = BuildGrowthCurves(GrowthChart::Height, {QDate(), QStringLiteral("不详"), QString()}, one);
        QCOMPARE(unreadable.missing.size(), 2);
        QVERIFY(unreadable.missing[0].contains(QStringLiteral("“不详”")));
    }

    // Born 2024-01-31. 2024-02-29 already counts as one month because February has no 31st;
    // 2025-04-30 reaches 1 year 3 months the same way. A whole year drops the month part. One day
    // short of a year still reads 11 months, with its 30 extra days not shown. A date before birth
    // has its own wording.
    void agesReadAsParentsSayThem_data()
    {
        QTest::addColumn<QDate>("on");
        QTest::addColumn<QString>("age");
        QTest::newRow("birth day") << QDate(2024, 1, 31) << QStringLiteral("出生当天");
        QTest::newRow("days") << QDate(2024, 2, 15) << QStringLiteral("15天");
        QTest::newRow("short month") << QDate(2024, 2, 29) << QStringLiteral("1个月");
        QTest::newRow("year and months") << QDate(2025, 4, 30) << QStringLiteral("1岁3个月");
        QTest::newRow("whole year") << QDate(2025, 1, 31) << QStringLiteral("1岁");
        QTest::newRow("a day short of a year") << QDate(2025, 1, 30) << QStringLiteral("11个月");
        QTest::newRow("before birth") << QDate(2023, 12, 1) << QStringLiteral("出生前");
    }
    void agesReadAsParentsSayThem()
    {
        QFETCH(QDate, on);
        QFETCH(QString, age);
        QCOMPARE(AgeText(QDate(2024, 1, 31), on), age);
    }

    void percentilesReadAsParentsSayThem()
    {
        // Middle values round to whole percentiles (62.4 to 62, 98.6 to 99). 99.64 and 0.64 keep
        // one decimal. 0.05 and 99.95 lie past 0.1 and 99.9, so they are given only as below or
        // above those bounds.
        QCOMPARE(PercentileText(62.4), QStringLiteral("约第62百分位"));
        QCOMPARE(PercentileText(98.6), QStringLiteral("约第99百分位"));
        QCOMPARE(PercentileText(99.64), QStringLiteral("约第99.6百分位"));
        QCOMPARE(PercentileText(0.64), QStringLiteral("约第0.6百分位"));
        QCOMPARE(PercentileText(0.05), QStringLiteral("低于第0.1百分位"));
        QCOMPARE(PercentileText(99.95), QStringLiteral("高于第99.9百分位"));
    }
};

// The GUI-less main is enough because nothing in this file creates a widget.
QTEST_GUILESS_MAIN(TstGrowthCurves)
#include "tst_growthcurves.moc"

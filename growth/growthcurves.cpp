/*
 * Builds the data of a growth chart. BuildGrowthCurves checks the profile for a birth date and a
 * sex, samples the WHO standard of the chart's measure into percentile bands, and places each
 * measurement by age. That age counts from the due date while the corrected age applies. place()
 * sorts each measurement into drawn, outside the standard's ages, or implausible, and gives it a
 * percentile when the standard has values for its day. The age texts and CurvePointText turn the
 * same dates and points into the lines of a point's tooltip.
 */
#include "growth/growthcurves.h"

#include "base/dateformats.h"
#include "profile/babyprofile.h"

#include <algorithm>

namespace {

// Bands are sampled every third day, not on every day of the standard.
constexpr int kBandStepDays = 3;
constexpr int kStandingFromDay = 731; // the length standard's step at two years
// Beyond what any person measures; caught whatever the age or sex.
constexpr double kMaxHeightCm = 250.0;
constexpr double kMaxWeightKg = 250.0;
// The WHO's limits for implausible z-scores.
constexpr double kLowestZ = -6.0;
constexpr double kHighestLengthZ = 6.0;
constexpr double kHighestWeightZ = 5.0;

WhoStandard::Measure measureOf(GrowthChart which)
{
    return which == GrowthChart::Height ? WhoStandard::Measure::LengthForAge : WhoStandard::Measure::WeightForAge;
}

QString unitOf(GrowthChart which)
{
    return which == GrowthChart::Height ? QStringLiteral("cm") : QStringLiteral("kg");
}

// Returns one message per missing fact, so the view can list them all at once. A birth text that
// was saved but can't be read gets its own message, which quotes it.
QStringList missingFacts(const BabyFacts &facts)
{
    QStringList missing;
    if (!facts.birth.isValid()) {
        missing.append(facts.birthText.isEmpty()
                           ? QStringLiteral("没有宝宝的出生日期，无法按月龄画生长曲线。请到“宝宝信息”页填写出生日期并保存。")
                           : QStringLiteral("宝宝信息中保存的出生日期“%1”无法读出，无法按月龄画生长曲线。"
                                            "请到“宝宝信息”页重新选择出生日期并保存。")
                                 .arg(facts.birthText));
    }
    if (SexFromProfileText(facts.sex) == Sex::Unknown)
        missing.append(QStringLiteral("没有填写宝宝的性别，无法对照WHO儿童生长标准。请到“宝宝信息”页在姓名旁选择性别并保存。"));
    return missing;
}

// Every few days, and the days either side of the length standard's step and the last.
QList<int> sampleDays(int lastDay)
{
    QList<int> days;
    for (int day = 0; day < lastDay; day += kBandStepDays)
        days.append(day);
    // These days are added whatever the step, so both sides of the step at two years and the
    // standard's last day are always sampled. Sorting puts them in order, and unique drops any
    // that the step already reached.
    days.append({kStandingFromDay - 1, kStandingFromDay, lastDay});
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QList<PercentileBand> bandsOf(GrowthChart which, Sex sex)
{
    const WhoStandard &standard = WhoStandard::get(measureOf(which));
    const QList<int> days = sampleDays(standard.lastDay());
    QList<PercentileBand> bands;
    for (const PercentileCurve &curve : StandardCurves()) {
        // The band starts with one empty segment. A new segment begins each time the standard's
        // standing flag changes along the days, so lying length and standing height are never
        // joined by a line.
        PercentileBand band{QString::fromLatin1(curve.name), curve.z, {{}}};
        bool standing = false;
        for (int day : days) {
            const Lms lms = *standard.at(sex, day);
            if (lms.standing != standing) {
                standing = lms.standing;
                band.segments.append(QList<QPointF>());
            }
            // The x value is age in months: day 731 stands at 731 / 30.4375 ≈ 24.02 months.
            band.segments.last().append({day / kDaysPerMonth, ValueAtZ(lms, curve.z)});
        }
        bands.append(band);
    }
    return bands;
}

CurvePoint place(GrowthChart which, const GrowthPoint &m, const BabyFacts &facts, Sex sex)
{
    CurvePoint p;
    p.date = m.date;
    p.value = m.value;
    // While the corrected age applies, age counts from the due date. A child born 8 weeks early
    // and measured 20 days after birth gets ageDays 20 − 56 = −36.
    p.ageFrom = AgeOrigin(facts, m.date);
    p.ageDays = int(p.ageFrom.daysTo(m.date));
    p.ageMonths = p.ageDays / kDaysPerMonth;
    // Standing is judged on that same age, so a corrected age moves the switch to standing later
    // than two years after birth.
    p.standing = which == GrowthChart::Height && p.ageDays >= kStandingFromDay;
    const double ceiling = which == GrowthChart::Height ? kMaxHeightCm : kMaxWeightKg;
    // The checks run in this order, and the first that fails decides the kind: an unusable value,
    // a value over the ceiling, a date before birth, an age the standard doesn't cover, and last
    // the z-score limits.
    if (!std::isfinite(m.value) || m.value <= 0.0) {
        p.kind = CurvePoint::Kind::Implausible;
        p.problem = QStringLiteral("数值为0或负数");
        return p;
    }
    if (m.value > ceiling) {
        p.kind = CurvePoint::Kind::Implausible;
        p.problem = QStringLiteral("超过%1 %2").arg(ceiling).arg(unitOf(which));
        return p;
    }
    if (m.date < facts.birth) {
        p.kind = CurvePoint::Kind::Implausible;
        p.problem = QStringLiteral("测量日期早于出生日期");
        return p;
    }
    // This is reached only on or after birth, so a negative age here means a corrected age still
    // before the due date, as in the −36 days above.
    if (p.ageDays < 0) {
        p.kind = CurvePoint::Kind::OutsideAges;
        p.problem = QStringLiteral("早于预产期，矫正月龄不足0，没有百分位");
        return p;
    }
    const WhoStandard &standard = WhoStandard::get(measureOf(which));
    // No problem text is set for ages past the standard's last day; CurvePointText shows its own
    // text for this kind.
    if (p.ageDays > standard.lastDay()) {
        p.kind = CurvePoint::Kind::OutsideAges;
        return p;
    }
    // When the standard has no values for this sex and day, the point stays Standard with a NaN
    // percentile.
    if (const std::optional<Lms> lms = standard.at(sex, p.ageDays)) {
        const double z = ZScore(*lms, m.value);
        const double highest = which == GrowthChart::Height ? kHighestLengthZ : kHighestWeightZ;
        // A z-score of 5.5 passes for height but is implausible for weight, whose upper limit is
        // 5.
        if (z < kLowestZ || z > highest) {
            p.kind = CurvePoint::Kind::Implausible;
            p.problem = QStringLiteral("与同龄儿童相差过大，可能录入有误");
            return p;
        }
        p.percentile = PercentileOfZ(z);
    }
    return p;
}

// Whole months from birth to on (on not before birth); a month ends on the same day of
// the month, or on the month's last day when it is shorter.
int wholeMonths(const QDate &birth, const QDate &on)
{
    // Counts calendar months, then steps back one if adding them to the birth date goes past on.
    // Born on the 15th and seen on the 14th of the next month gives 1, then 0. QDate::addMonths
    // stops at a month's last day, so a child born on the 31st is one month old on the last day of
    // a shorter month.
    int months = (on.year() - birth.year()) * 12 + on.month() - birth.month();
    if (birth.addMonths(months) > on)
        --months;
    return months;
}

} // namespace

GrowthCurves BuildGrowthCurves(GrowthChart which, const BabyFacts &facts, const QList<GrowthPoint> &measurements)
{
    GrowthCurves curves;
    // Missing facts are listed even when the birth date is there, so a missing sex is still
    // reported alongside the points.
    curves.missing = missingFacts(facts);
    // Without a birth date no age can be placed, so bands and points stay empty.
    if (!facts.birth.isValid())
        return curves;
    const Sex sex = SexFromProfileText(facts.sex);
    if (sex != Sex::Unknown)
        curves.bands = bandsOf(which, sex);
    // Asked on the birth day itself, this tells whether the corrected age applies at all, and so
    // whether the early points stand at corrected age.
    curves.corrected = UsesCorrectedAge(facts, facts.birth);
    for (const GrowthPoint &m : measurements)
        curves.points.append(place(which, m, facts, sex));
    return curves;
}

QString AgeText(const QDate &birth, const QDate &on)
{
    if (on < birth)
        return QStringLiteral("出生前");
    const int months = wholeMonths(birth, on);
    // Under one whole month, the age is given in days.
    if (months == 0) {
        const qint64 days = birth.daysTo(on);
        return days == 0 ? QStringLiteral("出生当天") : QStringLiteral("%1天").arg(days);
    }
    // 15 whole months read as 1 year and 3 months; 24 read as 2 years with no months.
    const int years = months / 12;
    const int rest = months % 12;
    if (years == 0)
        return QStringLiteral("%1个月").arg(rest);
    return rest == 0 ? QStringLiteral("%1岁").arg(years) : QStringLiteral("%1岁%2个月").arg(years).arg(rest);
}

QString AgeTextWithDays(const QDate &birth, const QDate &on)
{
    if (on < birth)
        return QStringLiteral("出生前");
    const int months = wholeMonths(birth, on);
    // The days count on from the last whole month. Born on the 10th and seen on the 22nd three
    // months later gives 3 months and 12 days.
    const qint64 days = birth.addMonths(months).daysTo(on);
    if (months == 0 && days == 0)
        return QStringLiteral("出生当天");
    QString text;
    if (months >= 12)
        text += QStringLiteral("%1岁").arg(months / 12);
    if (months % 12 > 0)
        text += QStringLiteral("%1个月").arg(months % 12);
    if (days > 0)
        text += QStringLiteral("%1天").arg(days);
    return text;
}

bool BornEarly(const QDate &birth, const QDate &dueDate)
{
    if (!birth.isValid() || !dueDate.isValid())
        return false;
    const qint64 early = birth.daysTo(dueDate);
    // Early means the due date lies 21 to 119 days after the birth date.
    return early >= 3 * 7 && early <= 17 * 7;
}

bool UsesCorrectedAge(const BabyFacts &facts, const QDate &on)
{
    // The two years count from the birth date, not from the due date.
    return !facts.correctedAgeOff && BornEarly(facts.birth, facts.dueDate) && on < facts.birth.addYears(2);
}

QDate AgeOrigin(const BabyFacts &facts, const QDate &on)
{
    return UsesCorrectedAge(facts, on) ? facts.dueDate : facts.birth;
}

QString CorrectedAgeText(const QDate &dueDate, const QDate &on)
{
    // Before the due date, the text counts the days still to go.
    if (on < dueDate)
        return QStringLiteral("预产期前%1天").arg(on.daysTo(dueDate));
    return AgeTextWithDays(dueDate, on);
}

QString MeasureName(GrowthChart which, bool standing)
{
    if (which == GrowthChart::Weight)
        return QStringLiteral("体重");
    return standing ? QStringLiteral("身高（立位）") : QStringLiteral("身长（卧位）");
}

QString CurvePointText(GrowthChart which, const CurvePoint &point, const QDate &birth, Sex sex)
{
    QStringList lines{
        DateFormats::formatShortDate(point.date),
        AgeText(birth, point.date),
    };
    // The corrected-age line shows only when place() took the point's age from an origin other
    // than the birth date.
    if (point.ageFrom.isValid() && point.ageFrom != birth)
        lines.append(QStringLiteral("矫正年龄 %1（按矫正月龄画出）").arg(CorrectedAgeText(point.ageFrom, point.date)));
    lines += QStringList{
        QStringLiteral("%1 %2 %3").arg(MeasureName(which, point.standing), QString::number(point.value), unitOf(which)),
    };
    switch (point.kind) {
    case CurvePoint::Kind::Implausible:
        lines.append(QStringLiteral("数值不合理（%1），未画入曲线").arg(point.problem));
        break;
    case CurvePoint::Kind::OutsideAges:
        // Points past the standard's last age carry no problem text, so this fixed text is shown
        // for them.
        lines.append(point.problem.isEmpty() ? QStringLiteral("超出WHO标准的年龄范围（0–5岁），没有百分位") : point.problem);
        break;
    case CurvePoint::Kind::Standard:
        lines.append(sex == Sex::Unknown ? QStringLiteral("未填写性别，没有百分位")
                                         : PercentileText(point.percentile) + QStringLiteral("（WHO标准）"));
        break;
    }
    return lines.join(u'\n');
}

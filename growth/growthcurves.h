#pragma once

#include "growth/growthrecords.h"
#include "growth/whostandards.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <cmath>

struct BabyFacts;

/// The WHO's average month: the charts count age in months of 30.4375 days.
inline constexpr double kDaysPerMonth = 30.4375;

/// One measurement placed by age against the WHO standard of the child's sex.
struct CurvePoint
{
    enum class Kind {
        Standard,    // within 0–5 years, with its percentile when the sex is known
        OutsideAges, // older than five years: no band to stand against
        Implausible, // marked, not drawn on the curve
    };

    QDate date;
    double value = 0.0;
    int ageDays = 0;
    double ageMonths = 0.0; // where it stands along the age axis
    Kind kind = Kind::Standard;
    bool standing = false;                   // height past two years, measured standing
    double percentile = std::nan("");        // Standard points of a known sex only
    QString problem;                         // why an implausible value is not drawn
    QDate ageFrom;                           // the birth date, or the due date for a corrected age
};

/// A percentile curve of the standard, in segments: the length standard steps at two
/// years from lying length to standing height, and the two are not joined.
struct PercentileBand
{
    QString name; // "P3"
    double z = 0.0;
    QList<QList<QPointF>> segments; // (age in months, value)
};

struct GrowthCurves
{
    /// What the profile lacks for the view, each with where to add it; empty when nothing.
    QStringList missing;
    QList<CurvePoint> points;     // in date order; empty without a birth date
    QList<PercentileBand> bands;  // P3, P15, P50, P85, P97; empty without sex and birth date
    bool corrected = false;       // the points of the first two years stand at corrected age
};

/// Places measurements (in date order) of the chart's kind by the child's age.
GrowthCurves BuildGrowthCurves(GrowthChart which, const BabyFacts &facts, const QList<GrowthPoint> &measurements);

/// A child's age on a day: "15天", "3个月", "1岁", "1岁3个月"; "出生当天" on the birth day.
QString AgeText(const QDate &birth, const QDate &on);
/// The same age to the day: "1岁3个月12天", "3个月", "12天"; "出生当天", "出生前".
QString AgeTextWithDays(const QDate &birth, const QDate &on);

/// Whether a due date marks an early birth: 3 to 17 weeks after the birth date (born at
/// about 23 to 37 weeks). A due date further away is a date picker left at its default.
bool BornEarly(const QDate &birth, const QDate &dueDate);
/// Whether the child's age on a day is its corrected age (age minus the weeks born
/// early, that is: counted from the due date): born early, before the second birthday,
/// and not switched off by the parent.
bool UsesCorrectedAge(const BabyFacts &facts, const QDate &on);
/// The day the child's age on a day counts from: the due date while the corrected age
/// applies, else the birth date. The growth curves place measurements by it.
QDate AgeOrigin(const BabyFacts &facts, const QDate &on);
/// A corrected age to the day; before the due date "预产期前12天".
QString CorrectedAgeText(const QDate &dueDate, const QDate &on);
/// The tooltip of a point: date, age, value with its unit, and its percentile or why it
/// has none.
QString CurvePointText(GrowthChart which, const CurvePoint &point, const QDate &birth, Sex sex);
/// The name of the measure: "体重", and for lengths "身长（卧位）" or "身高（立位）".
QString MeasureName(GrowthChart which, bool standing);

#pragma once

#include <QList>
#include <QString>

#include <optional>

/// A child's sex as the WHO tables key it; Unknown when the profile names none.
enum class Sex { Unknown = 0, Boy = 1, Girl = 2 };

/// Reads the profile's "男" / "女"; anything else is Unknown.
Sex SexFromProfileText(const QString &text);

/// The LMS parameters of one sex at one age in completed days.
struct Lms
{
    double l = 1.0;
    double m = 0.0;
    double s = 0.0;
    bool standing = false; // length tables: standing height (H) rather than lying length (L)
};

/// The z-score of value x: ((x / M)^L - 1) / (L S), and beyond ±3 the WHO's restricted
/// form, which measures on in the distance between the 2 and 3 SD curves so that the
/// skewed tail of weight does not stretch without bound.
double ZScore(const Lms &lms, double x);
/// The value at z-score z: M (1 + L S z)^(1 / L).
double ValueAtZ(const Lms &lms, double z);
/// The percentile (0–100) of z under the standard normal distribution.
double PercentileOfZ(double z);
/// "约第62百分位"; near the ends "约第0.6百分位", and beyond them "低于第0.1百分位" /
/// "高于第99.9百分位".
QString PercentileText(double percentile);

/// The percentile curves drawn over a child's measurements, with their z-scores.
struct PercentileCurve
{
    const char *name; // "P3"
    double z;
};
const QList<PercentileCurve> &StandardCurves();

/// One of the WHO Child Growth Standards (2006) by age in days, from birth to five years,
/// compiled into the program.
class WhoStandard
{
public:
    enum class Measure { WeightForAge, LengthForAge };

    static const WhoStandard &get(Measure measure);

    /// The last age in days the table covers (five years).
    int lastDay() const { return m_lastDay; }
    /// The parameters at ageDays; nothing outside 0..lastDay() or for an unknown sex.
    std::optional<Lms> at(Sex sex, int ageDays) const;

private:
    explicit WhoStandard(const QString &resource);

    QList<Lms> m_rows[2]; // boys, girls; index = age in days
    int m_lastDay = -1;
};

/*
 * Supports WHO growth charts: LMS tables of weight and length for each sex and day of age, loaded
 * once from compiled-in resources. It converts between measurements and z-scores, with a linear
 * scale beyond ±3, and turns percentiles into display text.
 */
#include "growth/whostandards.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

Sex SexFromProfileText(const QString &text)
{
    // Exact match after trimming; any other text gives Unknown.
    const QString t = text.trimmed();
    if (t == QStringLiteral("男"))
        return Sex::Boy;
    if (t == QStringLiteral("女"))
        return Sex::Girl;
    return Sex::Unknown;
}

double ValueAtZ(const Lms &lms, double z)
{
    // Inverse of the Box-Cox transform; L = 0 needs the exponential form.
    if (lms.l == 0.0)
        return lms.m * std::exp(lms.s * z);
    return lms.m * std::pow(1.0 + lms.l * lms.s * z, 1.0 / lms.l);
}

double ZScore(const Lms &lms, double x)
{
    const double z = lms.l == 0.0 ? std::log(x / lms.m) / lms.s
                                  : (std::pow(x / lms.m, lms.l) - 1.0) / (lms.l * lms.s);
    // Beyond +3 the scale is linear in units of the SD2 to SD3 gap, so a value one gap above SD3
    // scores 4.
    if (z > 3.0) {
        const double sd3 = ValueAtZ(lms, 3.0);
        return 3.0 + (x - sd3) / (sd3 - ValueAtZ(lms, 2.0));
    }
    if (z < -3.0) {
        const double sd3 = ValueAtZ(lms, -3.0);
        return -3.0 + (x - sd3) / (ValueAtZ(lms, -2.0) - sd3);
    }
    return z;
}

double PercentileOfZ(double z)
{
    // The standard normal CDF, expressed as a percentage.
    return 50.0 * std::erfc(-z / std::sqrt(2.0));
}

QString PercentileText(double percentile)
{
    if (percentile < 0.1)
        return QStringLiteral("低于第0.1百分位");
    if (percentile > 99.9)
        return QStringLiteral("高于第99.9百分位");
    // One decimal near the ends, where whole numbers would read 0 or 100.
    if (percentile < 1.0 || percentile > 99.0)
        return QStringLiteral("约第%1百分位").arg(percentile, 0, 'f', 1);
    return QStringLiteral("约第%1百分位").arg(int(std::round(percentile)));
}

const QList<PercentileCurve> &StandardCurves()
{
    static const QList<PercentileCurve> curves{
        {"P3", -1.881}, {"P15", -1.036}, {"P50", 0.0}, {"P85", 1.036}, {"P97", 1.881},
    };
    return curves;
}

const WhoStandard &WhoStandard::get(Measure measure)
{
    static const WhoStandard weight(QStringLiteral(":/growth/who-growth-standards/weianthro.txt"));
    static const WhoStandard length(QStringLiteral(":/growth/who-growth-standards/lenanthro.txt"));
    // Any measure other than WeightForAge gets the length table.
    return measure == Measure::WeightForAge ? weight : length;
}

WhoStandard::WhoStandard(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("WHO growth table %s is not compiled in", qPrintable(resource));
    QTextStream in(&file);
    in.readLine(); // the column names
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().trimmed().split(u'\t');
        if (cells.size() < 5)
            continue;
        const int sex = cells[0].toInt();
        const int age = cells[1].toInt();
        // Each sex's rows must run from day 0 in unbroken order, because at() indexes them by age.
        if ((sex != 1 && sex != 2) || age != m_rows[sex - 1].size())
            qFatal("WHO growth table %s: row out of order at sex %d, day %d", qPrintable(resource), sex, age);
        // An optional sixth cell of H flags the row as measured standing.
        const bool standing = cells.size() > 5 && cells[5] == u'H';
        m_rows[sex - 1].append({cells[2].toDouble(), cells[3].toDouble(), cells[4].toDouble(), standing});
    }
    // The last day that both sexes cover.
    m_lastDay = int(qMin(m_rows[0].size(), m_rows[1].size())) - 1;
}

std::optional<Lms> WhoStandard::at(Sex sex, int ageDays) const
{
    // Unknown sex and out-of-range ages give nothing rather than indexing the table.
    if (sex == Sex::Unknown || ageDays < 0 || ageDays > m_lastDay)
        return std::nullopt;
    return m_rows[int(sex) - 1].at(ageDays);
}

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

/// The vaccines of the national immunization programme, each a series of doses counted
/// in order: the polio doses (IPV, then bOPV) are one series, as are the DTaP and DT
/// doses and the two meningococcal vaccines.
enum class VaccineSeries { HepB, BCG, Polio, DTaP, MMR, JE, MPSV, HepA };

/// The two ways through the JE and HepA series: the live vaccine, or the inactivated one
/// that may replace it.
enum class VaccinePath { Live, Inactivated };

/// One dose of the schedule, as a row of schedule.csv.
struct ScheduleDose
{
    QString vaccine; // as the schedule prints it: "百白破疫苗(旧程序)"
    QString abbr;    // "DTaP"
    VaccineSeries series = VaccineSeries::HepB;
    int doseNo = 0;
    int totalDoses = 0;
    QString ageLabel; // "3月龄"
    int ageMonths = 0;
    QString deadlineRule; // "before 12 months", or empty
    QDate validFrom;
    QDate validTo; // invalid: still in force

    /// The latest age the rule itself gives: months ("before 12 months") or days
    /// ("within 24h of birth"); nothing when the row has no rule.
    std::optional<int> latestMonths;
    std::optional<int> latestDays;

    bool inForceOn(const QDate &date) const;
    /// The vaccine's name without the schedule's note in brackets: "百白破疫苗".
    QString plainName() const;
};

/// The national schedule compiled into the program, in the order of its table.
const QList<ScheduleDose> &NationalSchedule();
/// Reads a schedule table (UTF-8 CSV with the column names in its first line); empty
/// with the reason in error when a line does not fit or names a vaccine outside the
/// series above.
QList<ScheduleDose> ParseSchedule(const QByteArray &csv, QString *error);

/// The series a schedule abbreviation belongs to; nothing for an unknown one.
std::optional<VaccineSeries> SeriesOfAbbr(const QString &abbr);
/// The series' name as parents say it: "乙肝", "脊灰", "百白破" …
QString SeriesName(VaccineSeries series);
/// Whether the series has a live and an inactivated path (JE, HepA).
bool HasPaths(VaccineSeries series);
/// The schedule abbreviation of a path: "JE-L", "HepA-I".
QString PathAbbr(VaccineSeries series, VaccinePath path);
std::optional<VaccinePath> PathOfAbbr(const QString &abbr);

/// The series a vaccine name, as a parent typed it, counts for: common Chinese names and
/// abbreviations ("乙肝", "卡介苗", "脊灰", "百白破", "麻腮风", "乙脑", "流脑", "甲肝",
/// "HepB", "DTaP-IPV" …). A combined vaccine counts for each of its parts ("五联": polio
/// and DTaP). Empty when the name is none of the programme's vaccines.
QList<VaccineSeries> SeriesNamedIn(const QString &typed);
/// For JE and HepA: the path a typed name says ("乙脑灭活" → inactivated, "甲肝减毒" →
/// live); nothing when it does not say.
std::optional<VaccinePath> PathNamedIn(const QString &typed, VaccineSeries series);

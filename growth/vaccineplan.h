#pragma once

#include "growth/vaccineschedule.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class TDM;

/// 已接种, 待接种, 即将到期 (due within the next 14 days or due already), 已逾期 (past
/// the latest age the schedule allows).
enum class DoseState { Given, Pending, DueSoon, Overdue };
QString DoseStateText(DoseState state);

/// How many days ahead a dose counts as due soon.
inline constexpr int kDueSoonDays = 14;

/// A vaccination as the record list holds it.
struct VaccinationRecord
{
    qint64 id = 0;
    QDate date;
    QString vaccine; // as the parent typed it
};

/// One dose of the programme for one baby.
struct PlannedDose
{
    ScheduleDose row; // the schedule row the baby follows for this dose
    int position = 0; // its place in the series: the 3rd polio dose is 3
    QString key;      // what a mark by hand names: "Polio-3", "JE-I-2"
    QDate due;        // the birth date plus the row's age
    QDate latest;     // the last day of the latest age the schedule allows
    DoseState state = DoseState::Pending;
    bool marked = false; // done by the parent's mark
    QDate givenOn;       // the matched record's date
    QString givenAs;     // the matched record's vaccine, as typed

    /// "乙肝疫苗 第2剂"
    QString title() const;
    /// A record given after the latest day.
    bool givenLate() const { return givenOn.isValid() && givenOn > latest; }
};

/// What a baby's plan is made from.
struct PlanInputs
{
    QDate birth;
    QList<VaccinationRecord> records;
    QSet<QString> marks;                   // keys of doses marked by hand
    std::optional<VaccinePath> jePath;     // chosen by the parent
    std::optional<VaccinePath> hepAPath;
};

struct VaccinePlan
{
    QList<PlannedDose> doses; // by due date, then in the schedule's order
    VaccinePath jePath = VaccinePath::Live;
    VaccinePath hepAPath = VaccinePath::Live;
    /// Whether the path followed comes from the parent's choice rather than the records.
    bool jeChosen = false;
    bool hepAChosen = false;

    /// The doses due within kDueSoonDays or overdue.
    QList<PlannedDose> needingAttention() const;
};

/// The plan of a baby born on inputs.birth (valid) as it stands on today.
///
/// Records count for a series by the name typed (SeriesNamedIn), in date order: the k-th
/// record of a series is its k-th dose, skipping the doses marked by hand. A dose follows
/// the schedule row in force on the day it was given, or, not yet given, the row in
/// force on its due date (the newer programme where the change fell between the two
/// programmes' due dates). A dose whose row names no latest age takes the one of the same
/// dose in the other programme, else that of the next dose of its series that names one.
/// The JE and HepA paths are the parent's choice, else the inactivated one when a record
/// says so, else the live one.
VaccinePlan BuildVaccinePlan(const PlanInputs &inputs, const QDate &today,
                             const QList<ScheduleDose> &schedule = NationalSchedule());

/// What a dose's remark says: when it was given, how long until it is due, or since
/// when it is late.
QString DoseRemark(const PlannedDose &dose, const QDate &today);
/// The text of a reminder for a dose of a baby.
QString DoseReminderText(const QString &babyName, const PlannedDose &dose);

/// A baby's doses due within kDueSoonDays or overdue.
struct BabyDosesDue
{
    int babyId = 0;
    QString name;
    QList<PlannedDose> doses;
};
/// For every baby with a birth date, in the babies' order, the doses needing attention
/// on today; babies with none are left out. Nothing without a database.
QList<BabyDosesDue> DosesNeedingAttention(TDM &dm, const QDate &today);

// ---- Storage: the records, and the parent's marks and path choices as rows of ziduan
// keyed by the baby's id (no table of their own: a database with them still opens in a
// program without this plan).

/// The baby's records and the parent's marks and choices; the birth date from the profile.
PlanInputs ReadPlanInputs(TDM &dm, int babyId);
/// Marks a dose as given (or takes the mark back) for the baby.
void SetDoseMark(TDM &dm, int babyId, const QString &key, bool marked);
/// The parent's choice of path for JE or HepA.
void SetPlanPath(TDM &dm, int babyId, VaccineSeries series, VaccinePath path);
/// The settings rows' names.
QString PlanMarksSetting(int babyId);
QString PlanPathSetting(int babyId, VaccineSeries series);

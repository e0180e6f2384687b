/*
 * Builds a baby's vaccination plan from a birth date, typed vaccination records, the parent's hand
 * marks and JE/HepA path choices, and reads and writes those inputs through TDM. BuildVaccinePlan
 * settles the two paths first. groupSchedule then buckets schedule rows by series and by validity
 * span (programme). For each series, planSeries matches date-sorted records to dose positions,
 * lets chosenProgramme pick the row each dose follows, and derives the due day, latest day and
 * state. The placed doses of all series are merged by due date, then by table order. Grouped rows
 * point into the schedule list, so that list must outlive the grouping.
 */
#include "growth/vaccineplan.h"

#include "base/dateformats.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"

#include <algorithm>

namespace {

// The rows of one programme (one span of validity) of a series, in the order of their doses.
struct Programme
{
    QDate from;
    QDate to;
    // Pointers into the schedule list handed to groupSchedule, so they stay valid only as long as
    // that list does; after grouping they are ordered by age, then by dose number.
    QList<const ScheduleDose *> rows;
};

// One series' programmes side by side: a position indexes the same dose across programmes, so
// position 1 of programme 0 and of programme 1 are the second dose under two schedules.
struct SeriesRows
{
    VaccineSeries series;
    // Prefix of every dose key of the series, e.g. "Polio", or a path abbreviation such as "JE-I"
    // for JE and HepA, giving keys like "JE-I-2".
    QString key;
    QList<Programme> programmes;

    // Null when that programme has fewer rows than position; programme itself must be a valid
    // index.
    const ScheduleDose *row(int programme, int position) const
    {
        const auto &rows = programmes[programme].rows;
        return position < rows.size() ? rows[position] : nullptr;
    }
    // The longest programme's row count: programmes of 4 and 5 rows give 5 positions, and the last
    // position then has a row only in the second programme.
    int positions() const
    {
        qsizetype n = 0;
        for (const Programme &p : programmes)
            n = qMax(n, p.rows.size());
        return int(n);
    }
};

// JE and HepA fall through to the path abbreviation, so their keys differ per path and a mark made
// on a live dose does not apply to an inactivated one.
QString seriesKey(VaccineSeries series, VaccinePath path)
{
    switch (series) {
    case VaccineSeries::HepB:
        return QStringLiteral("HepB");
    case VaccineSeries::BCG:
        return QStringLiteral("BCG");
    case VaccineSeries::Polio:
        return QStringLiteral("Polio");
    case VaccineSeries::DTaP:
        return QStringLiteral("DTaP");
    case VaccineSeries::MMR:
        return QStringLiteral("MMR");
    case VaccineSeries::MPSV:
        return QStringLiteral("MPSV");
    case VaccineSeries::JE:
    case VaccineSeries::HepA:
        break;
    }
    return PathAbbr(series, path);
}

// A combined vaccine name lists several series, so one record may fill a dose in more than one
// series.
bool countsFor(const VaccinationRecord &record, VaccineSeries series)
{
    return SeriesNamedIn(record.vaccine).contains(series);
}

// The parent's choice wins. Otherwise any record of the series that names the inactivated path
// decides. Otherwise the path is live, including when no record names a path at all.
VaccinePath followedPath(VaccineSeries series, const std::optional<VaccinePath> &chosen,
                         const QList<VaccinationRecord> &records)
{
    if (chosen)
        return *chosen;
    for (const VaccinationRecord &r : records) {
        if (countsFor(r, series) && PathNamedIn(r.vaccine, series) == VaccinePath::Inactivated)
            return VaccinePath::Inactivated;
    }
    return VaccinePath::Live;
}

// JE and HepA rows whose path differs from the plan's are dropped, so each series keeps a single
// path; plan's paths must therefore be set first. Series appear in the order of their first row in
// the schedule, and a programme is identified by the exact pair of validity dates. The stable sort
// keeps table order for rows with equal age and dose number.
QList<SeriesRows> groupSchedule(const QList<ScheduleDose> &schedule, const VaccinePlan &plan)
{
    QList<SeriesRows> groups;
    for (const ScheduleDose &row : schedule) {
        if (HasPaths(row.series)) {
            const VaccinePath path = row.series == VaccineSeries::JE ? plan.jePath : plan.hepAPath;
            if (PathOfAbbr(row.abbr) != path)
                continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&](const SeriesRows &g) { return g.series == row.series; });
        if (group == groups.end()) {
            const VaccinePath path = row.series == VaccineSeries::JE ? plan.jePath : plan.hepAPath;
            groups.append({row.series, seriesKey(row.series, path), {}});
            group = groups.end() - 1;
        }
        auto programme = std::find_if(group->programmes.begin(), group->programmes.end(),
                                      [&](const Programme &p) { return p.from == row.validFrom && p.to == row.validTo; });
        if (programme == group->programmes.end()) {
            group->programmes.append({row.validFrom, row.validTo, {}});
            programme = group->programmes.end() - 1;
        }
        // row is a reference into schedule, so this stores the address of the list's own element.
        programme->rows.append(&row);
    }
    for (SeriesRows &g : groups) {
        for (Programme &p : g.programmes) {
            std::stable_sort(p.rows.begin(), p.rows.end(), [](const ScheduleDose *a, const ScheduleDose *b) {
                return a->ageMonths != b->ageMonths ? a->ageMonths < b->ageMonths : a->doseNo < b->doseNo;
            });
        }
    }
    return groups;
}

// Null-safe: a missing row names nothing.
bool namesLatest(const ScheduleDose *row)
{
    return row && (row->latestMonths || row->latestDays);
}

// Days take precedence over months. With a "before 12 months" rule, a baby born on the 10th gets
// the 9th of the same month a year later.
QDate latestDayOf(const ScheduleDose &row, const QDate &birth)
{
    if (row.latestDays)
        return birth.addDays(*row.latestDays);
    return birth.addMonths(*row.latestMonths).addDays(-1); // "before 12 months": the day before
}

// Searches from this position onward: first this programme's row, then the same position in any
// programme, then the next position. If dose 2 names no limit in either programme and dose 3 says
// "before 12 months", dose 2 takes dose 3's day.
QDate latestDay(const SeriesRows &g, int programme, int position, const QDate &birth)
{
    for (int p = position; p < g.positions(); ++p) {
        if (namesLatest(g.row(programme, p)))
            return latestDayOf(*g.row(programme, p), birth);
        for (int other = 0; other < g.programmes.size(); ++other) {
            if (namesLatest(g.row(other, p)))
                return latestDayOf(*g.row(other, p), birth);
        }
    }
    // No row of the series names one: a year after the dose is due.
    return birth.addMonths(g.row(programme, position)->ageMonths + 12).addDays(-1);
}

// The programme a dose follows: the one in force on the day it was given; not yet
// given, the one in force on its own due date, the newer where that does not decide.
int chosenProgramme(const SeriesRows &g, int position, const QDate &birth, const QDate &givenOn)
{
    // Only programmes that have a row at this position can be chosen.
    QList<int> candidates;
    for (int p = 0; p < g.programmes.size(); ++p) {
        if (g.row(p, position))
            candidates.append(p);
    }
    auto newest = [&](const QList<int> &among) {
        return *std::max_element(among.begin(), among.end(),
                                 [&](int a, int b) { return g.programmes[a].from < g.programmes[b].from; });
    };
    QList<int> inForce;
    for (int p : std::as_const(candidates)) {
        const ScheduleDose *row = g.row(p, position);
        // A given dose is tested on its given day. A pending one is tested on the due day computed
        // from each candidate's own age, so a programme change falling between the two ages
        // decides the choice.
        const QDate day = givenOn.isValid() ? givenOn : birth.addMonths(row->ageMonths);
        if (row->inForceOn(day))
            inForce.append(p);
    }
    if (inForce.size() == 1)
        return inForce.first();
    // The given day precedes every candidate's span, so the programme with the earliest start is
    // taken.
    if (givenOn.isValid() && inForce.isEmpty()) {
        // Given before any programme of the table: the oldest one.
        return *std::min_element(candidates.begin(), candidates.end(),
                                 [&](int a, int b) { return g.programmes[a].from < g.programmes[b].from; });
    }
    // Several programmes in force, or a pending dose in force under none: the one with the latest
    // start wins.
    return newest(inForce.isEmpty() ? candidates : inForce);
}

// The order of the checks matters: a mark or record beats lateness, and lateness beats nearness. A
// dose already due but not past its latest day has a negative daysTo and so counts as DueSoon. A
// dose due in 20 days is Pending; one due in 14 days is DueSoon.
DoseState stateOf(const PlannedDose &dose, const QDate &today)
{
    if (dose.marked || dose.givenOn.isValid())
        return DoseState::Given;
    if (today > dose.latest)
        return DoseState::Overdue;
    if (today.daysTo(dose.due) <= kDueSoonDays)
        return DoseState::DueSoon;
    return DoseState::Pending;
}

struct PlacedDose
{
    PlannedDose dose;
    // Index of the row in the schedule; breaks ties between doses with equal due days.
    qsizetype order; // the row's place in the schedule
};

// The records of the series, sorted by date and then id, fill the unmarked positions in turn. A
// marked position takes no record, so marks shift records onto later doses: with Polio-1 marked
// and records A and B, dose 2 gets A and dose 3 gets B. Records beyond the last position are
// ignored.
void planSeries(const SeriesRows &g, const PlanInputs &inputs, const QDate &today, const ScheduleDose *first,
                QList<PlacedDose> *out)
{
    QList<VaccinationRecord> records;
    for (const VaccinationRecord &r : inputs.records) {
        if (countsFor(r, g.series))
            records.append(r);
    }
    std::stable_sort(records.begin(), records.end(), [](const VaccinationRecord &a, const VaccinationRecord &b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    qsizetype nextRecord = 0;
    for (int position = 0; position < g.positions(); ++position) {
        PlannedDose dose;
        dose.position = position + 1;
        dose.key = QStringLiteral("%1-%2").arg(g.key).arg(dose.position);
        dose.marked = inputs.marks.contains(dose.key);
        if (!dose.marked && nextRecord < records.size()) {
            dose.givenOn = records[nextRecord].date;
            dose.givenAs = records[nextRecord].vaccine;
            ++nextRecord;
        }
        // The programme is chosen only after matching, because the given day decides it.
        const int programme = chosenProgramme(g, position, inputs.birth, dose.givenOn);
        const ScheduleDose *row = g.row(programme, position);
        dose.row = *row;
        dose.due = inputs.birth.addMonths(dose.row.ageMonths);
        dose.latest = latestDay(g, programme, position, inputs.birth);
        dose.state = stateOf(dose, today);
        // Pointer difference into the schedule; first must be the data of the same list the rows
        // point into.
        out->append({dose, row - first});
    }
}

// Sorted, so the same set always produces the same stored text.
QString joinedMarks(QSet<QString> marks)
{
    QStringList list(marks.begin(), marks.end());
    list.sort();
    return list.join(u',');
}

// One row per record of the baby in ymiaojlu; planSeries re-sorts the list anyway.
QList<VaccinationRecord> readRecords(TDM &dm, int babyId)
{
    QList<VaccinationRecord> records;
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select id, datee, ymiao from ymiaojlu where xmid = ? order by datee, id"));
    q->open({babyId});
    for (q->first(); !q->eof(); q->next()) {
        records.append({q->integer(QStringLiteral("id")), q->dateTime(QStringLiteral("datee")).date(),
                        q->text(QStringLiteral("ymiao"))});
    }
    return records;
}

QSet<QString> readMarks(TDM &dm, int babyId)
{
    QSet<QString> marks;
    // Skipping empty parts makes an empty or missing setting give an empty set; keys are trimmed
    // so spaces after commas do not matter.
    for (const QString &key : dm.ReadSetting(PlanMarksSetting(babyId)).split(u',', Qt::SkipEmptyParts))
        marks.insert(key.trimmed());
    return marks;
}

void writeBabySetting(TDM &dm, const QString &name, const QString &value)
{
    dm.WriteOwnSetting(name, value);
}

} // namespace

// Empty text for a value outside the four states.
QString DoseStateText(DoseState state)
{
    switch (state) {
    case DoseState::Given:
        return QStringLiteral("已接种");
    case DoseState::Pending:
        return QStringLiteral("待接种");
    case DoseState::DueSoon:
        return QStringLiteral("即将到期");
    case DoseState::Overdue:
        return QStringLiteral("已逾期");
    }
    return {};
}

QString PlannedDose::title() const
{
    return QStringLiteral("%1 第%2剂").arg(row.plainName()).arg(row.doseNo);
}

// Keeps the plan's order: by due day, then table order.
QList<PlannedDose> VaccinePlan::needingAttention() const
{
    QList<PlannedDose> list;
    for (const PlannedDose &d : doses) {
        if (d.state == DoseState::DueSoon || d.state == DoseState::Overdue)
            list.append(d);
    }
    return list;
}

// The paths and their chosen flags are filled in even without a birth date; such a plan just has
// no doses.
VaccinePlan BuildVaccinePlan(const PlanInputs &inputs, const QDate &today, const QList<ScheduleDose> &schedule)
{
    VaccinePlan plan;
    plan.jePath = followedPath(VaccineSeries::JE, inputs.jePath, inputs.records);
    plan.hepAPath = followedPath(VaccineSeries::HepA, inputs.hepAPath, inputs.records);
    plan.jeChosen = inputs.jePath.has_value();
    plan.hepAChosen = inputs.hepAPath.has_value();
    if (!inputs.birth.isValid())
        return plan;
    QList<PlacedDose> placed;
    for (const SeriesRows &g : groupSchedule(schedule, plan))
        planSeries(g, inputs, today, schedule.constData(), &placed);
    // The pair of due day and schedule index differs for every dose, so the unstable sort still
    // gives one fixed order.
    std::sort(placed.begin(), placed.end(), [](const PlacedDose &a, const PlacedDose &b) {
        return a.dose.due != b.dose.due ? a.dose.due < b.dose.due : a.order < b.order;
    });
    for (const PlacedDose &p : std::as_const(placed))
        plan.doses.append(p.dose);
    return plan;
}

// A mark wins over a matched record. A record's text gains a late note when it passed the latest
// day. Pending and Given states fall through to the plain latest-day text.
QString DoseRemark(const PlannedDose &dose, const QDate &today)
{
    const QString latest = DateFormats::formatShortDate(dose.latest);
    if (dose.marked)
        return QStringLiteral("已手动标记为已接种");
    if (dose.givenOn.isValid()) {
        QString text = QStringLiteral("接种于 %1（记录：%2）").arg(DateFormats::formatShortDate(dose.givenOn), dose.givenAs);
        if (dose.givenLate())
            text += QStringLiteral("，晚于最迟时间 %1").arg(latest);
        return text;
    }
    switch (dose.state) {
    case DoseState::Overdue:
        // Days since the latest day: latest on the 1st and today the 11th gives 10.
        return QStringLiteral("应在 %1 前完成，已逾期%2天，请尽快补种").arg(latest).arg(dose.latest.daysTo(today));
    case DoseState::DueSoon:
        // DueSoon covers both a dose already due and one due within kDueSoonDays, so the wording
        // splits on the due day.
        if (dose.due <= today)
            return QStringLiteral("已到接种时间，请在 %1 前完成").arg(latest);
        return QStringLiteral("还有%1天到接种时间").arg(today.daysTo(dose.due));
    case DoseState::Pending:
    case DoseState::Given:
        break;
    }
    return QStringLiteral("最迟 %1 前完成").arg(latest);
}

QString DoseReminderText(const QString &babyName, const PlannedDose &dose)
{
    return QStringLiteral("%1：接种%2（%3）").arg(babyName, dose.title(), dose.row.ageLabel);
}

// Each baby's plan uses the national schedule by default; babies without a valid birth date are
// skipped before any plan is built.
QList<BabyDosesDue> DosesNeedingAttention(TDM &dm, const QDate &today)
{
    QList<BabyDosesDue> list;
    if (!dm.isConnected())
        return list;
    for (const auto &[id, name] : dm.Babies()) {
        const PlanInputs inputs = ReadPlanInputs(dm, id);
        if (!inputs.birth.isValid())
            continue;
        BabyDosesDue due{id, name, BuildVaccinePlan(inputs, today).needingAttention()};
        if (!due.doses.isEmpty())
            list.append(due);
    }
    return list;
}

QString PlanMarksSetting(int babyId)
{
    // One settings row per baby, named by its id.
    return QStringLiteral("jhBiaoji_%1").arg(babyId);
}

// JE and HepA use different prefixes, each followed by the baby's id.
QString PlanPathSetting(int babyId, VaccineSeries series)
{
    return QStringLiteral("%1_%2")
        .arg(series == VaccineSeries::JE ? QStringLiteral("jhComboBox1") : QStringLiteral("jhComboBox2"))
        .arg(babyId);
}

PlanInputs ReadPlanInputs(TDM &dm, int babyId)
{
    PlanInputs inputs;
    inputs.birth = ReadBabyFacts(dm, babyId).birth;
    inputs.records = readRecords(dm, babyId);
    inputs.marks = readMarks(dm, babyId);
    // PathOfAbbr gives nothing for an unset setting or one not ending in -L or -I, leaving the
    // path to the records.
    inputs.jePath = PathOfAbbr(dm.ReadSetting(PlanPathSetting(babyId, VaccineSeries::JE)));
    inputs.hepAPath = PathOfAbbr(dm.ReadSetting(PlanPathSetting(babyId, VaccineSeries::HepA)));
    return inputs;
}

// Read-modify-write of the whole set; adding a key twice changes nothing, and removing an absent
// key is harmless.
void SetDoseMark(TDM &dm, int babyId, const QString &key, bool marked)
{
    QSet<QString> marks = readMarks(dm, babyId);
    if (marked)
        marks.insert(key);
    else
        marks.remove(key);
    writeBabySetting(dm, PlanMarksSetting(babyId), joinedMarks(marks));
}

void SetPlanPath(TDM &dm, int babyId, VaccineSeries series, VaccinePath path)
{
    // Stored as the abbreviation that PathOfAbbr reads back in ReadPlanInputs.
    writeBabySetting(dm, PlanPathSetting(babyId, series), PathAbbr(series, path));
}

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "firsts/firsts.h"

struct BabyFacts;

// The age on the day of a first, and the six WHO gross motor milestones with their
// windows of achievement, against which a baby's firsts are marked.

struct FirstAge
{
    QString shown;   // the age the list shows; empty without a birth date
    QString tooltip; // both ages when the corrected one is shown
    bool corrected = false;
};

/// The age on a day: the corrected age while it applies ("按矫正月龄"), else the age.
FirstAge AgeOnDay(const BabyFacts &facts, const QDate &on);

/// A WHO gross motor milestone and its window of achievement (1st to 99th percentile,
/// in months; WHO Multicentre Growth Reference Study, Acta Paediatrica 2006, Suppl 450).
struct MotorMilestone
{
    QString name;    // "独坐"
    QString keyword; // a first whose text holds it counts for the milestone
    double fromMonths = 0.0;
    double toMonths = 0.0;
};
const QList<MotorMilestone> &MotorMilestones();

/// Where a baby's first stands against a milestone's window.
struct MilestoneMark
{
    enum class Place { Before, Within, After };
    int milestone = 0; // index into MotorMilestones()
    QDate date;
    double ageMonths = 0.0; // by the corrected age while it applies
    bool corrected = false;
    Place place = Place::Within;
};

/// The earliest first of each milestone the records hold.
QList<MilestoneMark> MilestoneMarks(const BabyFacts &facts, const QList<FirstRecord> &records);

/// The note under the milestone chart.
QString MilestoneNote();
/// The words beside a mark past its window.
QString PastWindowText();

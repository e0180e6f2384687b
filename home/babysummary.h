#pragma once

#include "firsts/firsts.h"
#include "growth/growthrecords.h"
#include "growth/vaccineplan.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cmath>

class TDM;
struct BabyFacts;

// What the home page says of each baby today: the age, the next birthdays by the solar
// and the lunar calendar, the latest height and weight against the WHO standards, the
// vaccinations due and the last first; and the reminders of today and tomorrow. All of
// it comes from a few indexed queries per baby.

/// The next birthday on or after a day. days is -1 when there is none to tell (no birth
/// date, a day before the birth, or a lunar date outside the calendar's table).
struct BirthdayCountdown
{
    int days = -1;
    QDate on;
    int turning = 0; // the age in years on that birthday
};

/// The day of the birthday in year by the solar calendar: 29 February is kept on
/// 28 February in the years without one.
QDate SolarBirthdayIn(const QDate &birth, int year);
BirthdayCountdown NextSolarBirthday(const QDate &birth, const QDate &today);
/// The birthday by the lunar calendar: the lunar month and day of the birth, kept in the
/// month of that number that is not a leap month (also by a baby born in a leap month),
/// and on the 29th in a year whose month has no 30th.
BirthdayCountdown NextLunarBirthday(const QDate &birth, const QDate &today);
/// "公历生日还有12天（满2岁）", "今天是公历生日（满2岁）"; empty when days is -1.
QString BirthdayText(const QString &calendar, const BirthdayCountdown &birthday);

/// The age in words today, and the corrected age where the firsts page shows it.
struct AgeWords
{
    QString age;       // "1岁3个月12天"; empty without a birth date
    QString corrected; // "矫正年龄 1岁1个月2天"; empty where the age is not corrected
};
AgeWords AgeWordsOn(const BabyFacts &facts, const QDate &today);

/// The latest measurement of a chart and where it stands against the WHO standard.
struct LatestMeasure
{
    QDate date; // invalid: none recorded
    double value = 0.0;
    double percentile = std::nan("");
};
/// Places the measurement by the baby's (corrected) age; the percentile stays unknown
/// without a sex, a birth date, or past five years.
LatestMeasure PlaceLatest(GrowthChart chart, const BabyFacts &facts, const GrowthPoint &latest);
/// "身高 86.5 厘米（2024/1/20，约第60百分位）"; empty when nothing was measured.
QString LatestMeasureText(GrowthChart chart, const LatestMeasure &measure);

struct BabySummary
{
    int babyId = 0;
    QString name;
    QString avatarPath; // the stored avatar's file; empty when the baby has none
    AgeWords age;
    BirthdayCountdown solar;
    BirthdayCountdown lunar;
    LatestMeasure height;
    LatestMeasure weight;
    QList<PlannedDose> dosesDue; // due within kDueSoonDays or overdue
    FirstRecord lastFirst;       // id 0: none
    QString lastFirstAge;        // the age on its day
};
/// Every baby, in the order of the baby list. Nothing without a database.
QList<BabySummary> ReadBabySummaries(TDM &dm, const QDate &today);

/// A reminder that goes off on a given day.
struct DayReminder
{
    QDateTime when; // on that day
    QString text;
    bool daily = false;
};
/// The reminders of day, by time: single ones set for that day, daily ones begun by then.
QList<DayReminder> RemindersOn(TDM &dm, const QDate &day);

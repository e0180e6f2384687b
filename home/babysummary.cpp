/*
 * Gathers what the home page tells of each baby and of today's reminders. ReadBabySummaries reads
 * the vaccinations due once for all babies. It then builds one summary per baby from the profile,
 * the newest height and weight rows and the firsts. The birthday functions work only on dates. The
 * solar one uses plain calendar arithmetic. The lunar one walks forward through GregorianToLunar
 * readings until it lands on the birth's lunar month and day. BirthdayText and LatestMeasureText
 * turn the results into the words on the card.
 */
#include "home/babysummary.h"

#include "base/dateformats.h"
#include "firsts/firstsages.h"
#include "growth/growthcurves.h"
#include "growth/whostandards.h"
#include "profile/babyprofile.h"
#include "profile/lunarcalendar.h"
#include "storage/datamodule.h"
#include "storage/query.h"

#include <algorithm>

namespace {

constexpr qint32 kLeapMonthFlag = 1 << 21;

struct LunarDay
{
    int month = 0;
    int day = 0;
    bool leap = false;
    bool valid() const { return month != 0; }
};

LunarDay lunarOf(const QDate &date)
{
    const qint32 packed = GregorianToLunar(QDateTime(date, QTime(12, 0)));
    // GregorianToLunar gives 0 when it has no lunar date for the day; the result then has month 0,
    // which valid() reads as none.
    if (packed == 0)
        return {};
    return {(packed >> 5) & 0xF, packed & 0x1F, (packed & kLeapMonthFlag) != 0};
}

LatestMeasure latestOf(TDM &dm, GrowthChart chart, const BabyFacts &facts, int babyId)
{
    const QueryLease common = dm.borrowCommon();
    // Newest date first and, within one date, the highest id, so a second measurement on the same
    // day wins.
    common->setSql(chart == GrowthChart::Height
                       ? QStringLiteral("select datee as y, shengao as x from shengaojilu where xmid = ? "
                                        "order by datee desc, id desc limit 1")
                       : QStringLiteral("select datee as y, tizhong as x from tizhongjilu where xmid = ? "
                                        "order by datee desc, id desc limit 1"));
    common->open({babyId});
    // With no row the date stays invalid, and LatestMeasureText reads that as nothing to show.
    if (common->eof())
        return {};
    const GrowthPoint latest{common->dateTime(QStringLiteral("y")).date(), common->number(QStringLiteral("x"))};
    return PlaceLatest(chart, facts, latest);
}

QString avatarOf(TDM &dm, int babyId)
{
    // The first avatar row with a non-blank value wins; blank rows are passed over.
    for (const ProfileRow &row : LoadProfileRows(dm, babyId)) {
        if (row.name == ProfileFields::Avatar && !row.value.trimmed().isEmpty())
            return AvatarPath(row.value.trimmed());
    }
    return {};
}

BabySummary summaryOf(TDM &dm, int babyId, const QString &name, const QDate &today, const QList<PlannedDose> &dosesDue)
{
    BabySummary s;
    s.babyId = babyId;
    s.name = name;
    s.avatarPath = avatarOf(dm, babyId);
    const BabyFacts facts = ReadBabyFacts(dm, babyId);
    s.age = AgeWordsOn(facts, today);
    s.solar = NextSolarBirthday(facts.birth, today);
    s.lunar = NextLunarBirthday(facts.birth, today);
    s.height = latestOf(dm, GrowthChart::Height, facts, babyId);
    s.weight = latestOf(dm, GrowthChart::Weight, facts, babyId);
    s.dosesDue = dosesDue;
    const QList<FirstRecord> firsts = ReadFirsts(dm, babyId);
    if (!firsts.isEmpty()) {
        // This is the last entry in the order ReadFirsts returns them. Its age is AgeOnDay's shown
        // text, corrected where that applies.
        s.lastFirst = firsts.last();
        s.lastFirstAge = AgeOnDay(facts, s.lastFirst.date).shown;
    }
    return s;
}

} // namespace

QDate SolarBirthdayIn(const QDate &birth, int year)
{
    const QDate day(year, birth.month(), birth.day());
    return day.isValid() ? day : QDate(year, 2, 28);
}

BirthdayCountdown NextSolarBirthday(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid() || today < birth)
        return {};
    QDate next = SolarBirthdayIn(birth, today.year());
    // If this year's birthday has passed, or if it is the birth day itself, the next year is used.
    // Example: born 2020-02-29 and today is 2023-03-01. 2023-02-28 has passed, so the birthday is
    // 2024-02-29, 365 days away, turning 4.
    if (next < today || next == birth)
        next = SolarBirthdayIn(birth, today.year() + 1);
    return {int(today.daysTo(next)), next, next.year() - birth.year()};
}

BirthdayCountdown NextLunarBirthday(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid() || today < birth)
        return {};
    const LunarDay born = lunarOf(birth);
    if (!born.valid())
        return {};
    // The lunar year of the birth, read from the packed value. turning is the difference of lunar
    // years, not of solar ones.
    const int bornYear = (GregorianToLunar(QDateTime(birth, QTime(12, 0))) >> 9) & 0xFFF;
    auto found = [&](const QDate &day) {
        const int year = (GregorianToLunar(QDateTime(day, QTime(12, 0))) >> 9) & 0xFFF;
        return BirthdayCountdown{int(today.daysTo(day)), day, year - bornYear};
    };
    // Month by month (a lunar year has at most 385 days), two readings of the calendar a month.
    QDate day = today;
    // Each pass reads one day. A wrong month, a leap month or a day already past the birth's day
    // jumps toward the next month. Example: at lunar 3/10 with the birthday on 8/15 it moves 20
    // days, to about 3/30 or 4/1. From a 30th it moves 1 day.
    while (today.daysTo(day) <= 385) {
        const LunarDay lunar = lunarOf(day);
        if (!lunar.valid())
            return {};
        if (lunar.leap || lunar.month != born.month || lunar.day > born.day) {
            day = day.addDays(qMax(1, 30 - lunar.day)); // to the 30th or the next month's 1st
            continue;
        }
        // The month matches and its day is not yet past, so adding the difference in days lands on
        // the birth's lunar day; the reading below confirms it.
        const QDate candidate = day.addDays(born.day - lunar.day);
        const LunarDay there = lunarOf(candidate);
        if (there.valid() && there.month == born.month && !there.leap && there.day == born.day) {
            // The birth date itself is not a birthday; the search goes on from the next day.
            if (candidate != birth)
                return found(candidate);
        } else if (born.day == 30 && there.day == 1) {
            return found(candidate.addDays(-1)); // a month of 29 days: its last day
        }
        // The next reading starts after this month's candidate.
        day = candidate.addDays(1);
    }
    // Nothing matched within the bound, so days stays -1.
    return {};
}

QString BirthdayText(const QString &calendar, const BirthdayCountdown &birthday)
{
    if (birthday.days < 0)
        return {};
    const QString turning = QStringLiteral("（满%1岁）").arg(birthday.turning);
    // Today and tomorrow get their own words; later days are counted, for example 12 days ahead
    // gives the countdown form.
    if (birthday.days == 0)
        return QStringLiteral("今天是%1生日").arg(calendar) + turning;
    if (birthday.days == 1)
        return QStringLiteral("明天是%1生日").arg(calendar) + turning;
    return QStringLiteral("%1生日还有%2天").arg(calendar).arg(birthday.days) + turning;
}

AgeWords AgeWordsOn(const BabyFacts &facts, const QDate &today)
{
    AgeWords words;
    if (!facts.birth.isValid())
        return words;
    words.age = AgeTextWithDays(facts.birth, today);
    const FirstAge shown = AgeOnDay(facts, today);
    // The corrected age is added only when AgeOnDay marks the age as corrected.
    if (shown.corrected)
        words.corrected = QStringLiteral("矫正年龄 ") + shown.shown;
    return words;
}

LatestMeasure PlaceLatest(GrowthChart chart, const BabyFacts &facts, const GrowthPoint &latest)
{
    LatestMeasure measure;
    measure.date = latest.date;
    measure.value = latest.value;
    // The single point goes through the same curve building as the growth chart, so both place it
    // alike. If that yields no point, the percentile stays NaN.
    const GrowthCurves placed = BuildGrowthCurves(chart, facts, {latest});
    if (!placed.points.isEmpty())
        measure.percentile = placed.points.first().percentile;
    return measure;
}

QString LatestMeasureText(GrowthChart chart, const LatestMeasure &measure)
{
    if (!measure.date.isValid())
        return {};
    const bool height = chart == GrowthChart::Height;
    QString text = QStringLiteral("%1 %2 %3（%4")
                       .arg(height ? QStringLiteral("身高") : QStringLiteral("体重"))
                       .arg(measure.value, 0, 'f', height ? 1 : 2)
                       .arg(height ? QStringLiteral("厘米") : QStringLiteral("千克"),
                            DateFormats::formatShortDate(measure.date));
    // NaN marks a measurement that was not placed, so no percentile is shown for it.
    if (!std::isnan(measure.percentile))
        text += QStringLiteral("，") + PercentileText(measure.percentile);
    return text + QStringLiteral("）");
}

QList<BabySummary> ReadBabySummaries(TDM &dm, const QDate &today)
{
    QList<BabySummary> list;
    if (!dm.isConnected())
        return list;
    const QList<BabyDosesDue> due = DosesNeedingAttention(dm, today);
    for (const auto &[id, name] : dm.Babies()) {
        // A baby who is missing from the due list gets an empty list of doses.
        const auto doses = std::find_if(due.begin(), due.end(), [id](const BabyDosesDue &d) { return d.babyId == id; });
        list.append(summaryOf(dm, id, name, today, doses == due.end() ? QList<PlannedDose>() : doses->doses));
    }
    return list;
}

QList<DayReminder> RemindersOn(TDM &dm, const QDate &day)
{
    QList<DayReminder> list;
    if (!dm.isConnected())
        return list;
    const QueryLease common = dm.borrowCommon();
    // A single reminder counts when it is set within [day, day+1). A daily one counts once it was
    // set before the end of day. day+1 fills both upper bounds.
    common->setSql(QStringLiteral("select datee, neirong, chongfu from tixing"
                                  " where (chongfu = 0 and datee >= ? and datee < ?) or (chongfu = 1 and datee < ?)"));
    common->open({day, day.addDays(1), day.addDays(1)});
    for (common->first(); !common->eof(); common->next()) {
        const QDateTime set = common->dateTime(QStringLiteral("datee"));
        // Only the time of the stored date is kept and moved onto day, so a daily reminder set
        // long ago goes off today at its set time.
        list.append({QDateTime(day, set.time()), common->text(QStringLiteral("neirong")),
                     common->integer(QStringLiteral("chongfu")) != 0});
    }
    // stable_sort keeps the query's row order for reminders set at the same time.
    std::stable_sort(list.begin(), list.end(), [](const DayReminder &a, const DayReminder &b) { return a.when < b.when; });
    return list;
}

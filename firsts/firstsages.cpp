/*
 * Works out the age shown for a first, and places the earliest first of each motor milestone
 * against that milestone's window in months. AgeOnDay and MilestoneMarks both call
 * UsesCorrectedAge to choose between the corrected and the actual age. The milestone table is
 * fixed, and MilestoneMark::milestone indexes it.
 */
#include "firsts/firstsages.h"

#include "growth/growthcurves.h"
#include "profile/babyprofile.h"

FirstAge AgeOnDay(const BabyFacts &facts, const QDate &on)
{
    FirstAge age;
    // Without a birth date or a valid day, the texts stay empty and corrected stays false.
    if (!facts.birth.isValid() || !on.isValid())
        return age;
    const QString actual = AgeTextWithDays(facts.birth, on);
    if (!UsesCorrectedAge(facts, on)) {
        age.shown = actual;
        age.tooltip = QStringLiteral("年龄：") + actual;
        return age;
    }
    age.corrected = true;
    age.shown = CorrectedAgeText(facts.dueDate, on);
    age.tooltip = QStringLiteral("矫正年龄：%1（按矫正月龄，实际年龄减去早出生的周数）\n实际年龄：%2").arg(age.shown, actual);
    return age;
}

const QList<MotorMilestone> &MotorMilestones()
{
    static const QList<MotorMilestone> list{
        {QStringLiteral("独坐"), QStringLiteral("独坐"), 3.8, 9.2},
        {QStringLiteral("扶站"), QStringLiteral("扶站"), 4.8, 11.4},
        {QStringLiteral("手膝爬"), QStringLiteral("爬"), 5.2, 13.5},
        {QStringLiteral("扶走"), QStringLiteral("扶走"), 5.9, 13.7},
        {QStringLiteral("独站"), QStringLiteral("独站"), 6.9, 16.9},
        {QStringLiteral("独走"), QStringLiteral("独走"), 8.2, 17.6},
    };
    return list;
}

QList<MilestoneMark> MilestoneMarks(const BabyFacts &facts, const QList<FirstRecord> &records)
{
    QList<MilestoneMark> marks;
    if (!facts.birth.isValid())
        return marks;
    const QList<MotorMilestone> &milestones = MotorMilestones();
    for (int m = 0; m < milestones.size(); ++m) {
        const FirstRecord *earliest = nullptr;
        for (const FirstRecord &r : records) {
            // A match is any text containing the keyword, dated on or after birth. Among equal
            // dates the earlier record in the list wins, because the test is strictly earlier.
            if (r.what.contains(milestones[m].keyword) && r.date >= facts.birth && (!earliest || r.date < earliest->date))
                earliest = &r;
        }
        if (!earliest)
            continue;
        MilestoneMark mark;
        mark.milestone = m;
        mark.date = earliest->date;
        mark.corrected = UsesCorrectedAge(facts, mark.date);
        // The days from AgeOrigin to the date, divided by kDaysPerMonth.
        mark.ageMonths = AgeOrigin(facts, mark.date).daysTo(mark.date) / kDaysPerMonth;
        // Both bounds count as within: for 独坐 (3.8 to 9.2), 9.2 months is Within and 9.5 is After.
        mark.place = mark.ageMonths < milestones[m].fromMonths ? MilestoneMark::Place::Before
                     : mark.ageMonths > milestones[m].toMonths ? MilestoneMark::Place::After
                                                               : MilestoneMark::Place::Within;
        marks.append(mark);
    }
    return marks;
}

QString MilestoneNote()
{
    return QStringLiteral("每条横条是WHO多中心生长参照研究中健康儿童达到这项大运动的月龄范围（第1至第99百分位）。"
                          "范围很宽，说明健康孩子之间本来就有很大差别；它不是诊断。"
                          "落在范围之后的记录用橙红色标出：可咨询儿保医生。");
}

QString PastWindowText()
{
    return QStringLiteral("可咨询儿保医生");
}

/*
 * Tests the vaccination plan. It parses the shipped schedule, builds one baby's doses from a birth
 * date, typed records and a fixed "today", and matches typed vaccine names to series. It also
 * stores hand marks and JE path choices for each baby in the database. The helpers turn short
 * "date name" strings into records and turn plan doses into "key vaccine due state" lines, so
 * expected plans read as plain text. Every plan is built with an explicit today date, so the due,
 * due-soon and overdue states do not depend on the clock.
 */
#include "base/dateformats.h"
#include "growth/vaccineplan.h"
#include "profile/babyprofile.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

namespace {

// "2023-08-10 百白破" → a record of that day.
QList<VaccinationRecord> records(const QStringList &lines)
{
    // Records are numbered from 1 in list order. The first ten characters are read as an ISO date,
    // and the text after the following space is the typed name.
    QList<VaccinationRecord> list;
    for (const QString &line : lines)
        list.append({list.size() + 1, QDate::fromString(line.left(10), Qt::ISODate), line.mid(11)});
    return list;
}

// "DTaP-3 百白破疫苗(旧程序) 2023-10-10 已接种" for each dose whose key starts with prefix.
QStringList describe(const VaccinePlan &plan, const QString &prefix)
{
    QStringList lines;
    for (const PlannedDose &d : plan.doses) {
        // Keys have the form series-number, as in DTaP-3. Appending the dash stops a prefix from
        // matching a longer series name that merely begins with it.
        if (d.key.startsWith(prefix + u'-'))
            lines.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(d.key, d.row.vaccine, d.due.toString(Qt::ISODate), DoseStateText(d.state)));
    }
    return lines;
}

// Returns a pointer into plan.doses, so it is valid only while that plan lives. It returns null
// when no dose has the key.
const PlannedDose *find(const VaccinePlan &plan, const QString &key)
{
    for (const PlannedDose &d : plan.doses) {
        if (d.key == key)
            return &d;
    }
    return nullptr;
}

// Combination names yield several series, joined with '+'. An empty list gives an empty string,
// which the data rows use for names that belong to no series.
QString seriesText(const QList<VaccineSeries> &series)
{
    QStringList names;
    for (VaccineSeries s : series)
        names.append(SeriesName(s));
    return names.join(u'+');
}

} // namespace

class TstVaccinePlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theShippedScheduleReads()
    {
        // Returned by reference, so the shipped schedule is parsed once and then shared.
        const QList<ScheduleDose> &schedule = NationalSchedule();
        QCOMPARE(schedule.size(), 33);
        QCOMPARE(schedule.first().vaccine, QStringLiteral("乙肝疫苗"));
        QCOMPARE(schedule.first().latestDays, std::optional<int>(1));
        // Row 13 is the old-programme DTaP row. plainName drops its bracketed suffix, and
        // inForceOn ends after 2024-12-31.
        const ScheduleDose &oldDtap = schedule[13];
        QCOMPARE(oldDtap.vaccine, QStringLiteral("百白破疫苗(旧程序)"));
        QCOMPARE(oldDtap.plainName(), QStringLiteral("百白破疫苗"));
        QVERIFY(oldDtap.inForceOn(QDate(2024, 12, 31)));
        QVERIFY(!oldDtap.inForceOn(QDate(2025, 1, 1)));
        QCOMPARE(schedule[7].latestMonths, std::optional<int>(60)); // "4th polio dose before 5 years"

        QString error;
        QVERIFY(ParseSchedule("head\n乙肝疫苗,HepB,1,3,出生时,零,,2021,,D\n", &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("第2行")), qPrintable(error));
        // This input must be rejected as well, and nothing here checks its message.
        QVERIFY(ParseSchedule("head\n水痘疫苗,VAR,1,2,1周岁,12,,2021,,D\n", &error).isEmpty());
    }

    // today fixes the states: 已接种 given, 已逾期 overdue, 即将到期 due soon and 待接种 not yet due. doseCount
    // is the size of the whole plan, not of the series shown.
    void dueDatesAndStates_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("doseCount");

        // The due column shows the scheduled date, not the day given. The third record, dated
        // 2023-10-12, still fills DTaP-3, which is due 2023-10-10. Records fill doses in order
        // however they are spelled.
        QTest::newRow("born 2023: DTaP under the old programme, the 6-year dose under the new")
            << QDate(2023, 5, 10) << QDate(2025, 6, 1)
            << QStringList{QStringLiteral("2023-08-10 百白破"), QStringLiteral("2023-09-10 百白破"),
                           QStringLiteral("2023-10-12 百白破第3针"), QStringLiteral("2024-11-10 DTaP")}
            << QStringLiteral("DTaP")
            << QStringList{QStringLiteral("DTaP-1 百白破疫苗(旧程序) 2023-08-10 已接种"),
                           QStringLiteral("DTaP-2 百白破疫苗(旧程序) 2023-09-10 已接种"),
                           QStringLiteral("DTaP-3 百白破疫苗(旧程序) 2023-10-10 已接种"),
                           QStringLiteral("DTaP-4 百白破疫苗(旧程序) 2024-11-10 已接种"),
                           QStringLiteral("DTaP-5 百白破疫苗 2029-05-10 待接种")}
            << 22;
        // With no records, all four old-programme doses are past their latest age by 2025-06-01
        // and so are overdue. DTaP-5 falls under the new programme and is not yet due.
        QTest::newRow("born 2023 without DTaP: the old doses are late")
            << QDate(2023, 5, 10) << QDate(2025, 6, 1) << QStringList{} << QStringLiteral("DTaP")
            << QStringList{QStringLiteral("DTaP-1 百白破疫苗(旧程序) 2023-08-10 已逾期"),
                           QStringLiteral("DTaP-2 百白破疫苗(旧程序) 2023-09-10 已逾期"),
                           QStringLiteral("DTaP-3 百白破疫苗(旧程序) 2023-10-10 已逾期"),
                           QStringLiteral("DTaP-4 百白破疫苗(旧程序) 2024-11-10 已逾期"),
                           QStringLiteral("DTaP-5 百白破疫苗 2029-05-10 待接种")}
            << 22;
        // HepB-2 was due 2025-04-01, nineteen days before today, and is still only due soon
        // because it is not yet past its latest age. HepB-3 is pending.
        QTest::newRow("born 2025-03-01: the first doses, one due, one due soon")
            << QDate(2025, 3, 1) << QDate(2025, 4, 20)
            << QStringList{QStringLiteral("2025-03-01 乙肝疫苗"), QStringLiteral("2025-03-02 卡介苗")}
            << QStringLiteral("HepB")
            << QStringList{QStringLiteral("HepB-1 乙肝疫苗 2025-03-01 已接种"),
                           QStringLiteral("HepB-2 乙肝疫苗 2025-04-01 即将到期"),
                           QStringLiteral("HepB-3 乙肝疫苗 2025-09-01 待接种")}
            << 22;
        // Under the new programme, born 2025-03-01, the DTaP doses fall at 2, 4, 6 and 18 months
        // and at 6 years. DTaP-1 is eleven days ahead of today and therefore due soon.
        QTest::newRow("born 2025-03-01: DTaP under the new programme")
            << QDate(2025, 3, 1) << QDate(2025, 4, 20) << QStringList{} << QStringLiteral("DTaP")
            << QStringList{QStringLiteral("DTaP-1 百白破疫苗 2025-05-01 即将到期"),
                           QStringLiteral("DTaP-2 百白破疫苗 2025-07-01 待接种"),
                           QStringLiteral("DTaP-3 百白破疫苗 2025-09-01 待接种"),
                           QStringLiteral("DTaP-4 百白破疫苗 2026-09-01 待接种"),
                           QStringLiteral("DTaP-5 百白破疫苗 2031-03-01 待接种")}
            << 22;
        // The programme is chosen per dose. DTaP-1 falls due 2024-12-01, before the change, and
        // uses the old row. DTaP-2 onwards fall after it and follow the new ages (4 months is
        // 2025-01-01).
        QTest::newRow("born across the change: the first dose old, the rest new")
            << QDate(2024, 9, 1) << QDate(2025, 1, 15) << QStringList{QStringLiteral("2024-12-03 百白破")}
            << QStringLiteral("DTaP")
            << QStringList{QStringLiteral("DTaP-1 百白破疫苗(旧程序) 2024-12-01 已接种"),
                           QStringLiteral("DTaP-2 百白破疫苗 2025-01-01 即将到期"),
                           QStringLiteral("DTaP-3 百白破疫苗 2025-03-01 待接种"),
                           QStringLiteral("DTaP-4 百白破疫苗 2026-03-01 待接种"),
                           QStringLiteral("DTaP-5 百白破疫苗 2030-09-01 待接种")}
            << 22;
        // MMR-1 is past its latest age, so it is overdue. MMR-2 is 39 days away and is still only
        // pending, so due soon does not reach that far ahead.
        QTest::newRow("overdue: past the latest age, the next one not yet due")
            << QDate(2024, 1, 10) << QDate(2025, 6, 1) << QStringList{} << QStringLiteral("MMR")
            << QStringList{QStringLiteral("MMR-1 麻腮风疫苗 2024-09-10 已逾期"),
                           QStringLiteral("MMR-2 麻腮风疫苗 2025-07-10 待接种")}
            << 22;
        // 脊灰灭活 and IPV both count as polio doses, in date order. Doses 3 and 4 come from the
        // live-vaccine rows of the same series.
        QTest::newRow("polio: IPV and bOPV are one series, counted in order")
            << QDate(2024, 1, 10) << QDate(2024, 5, 20)
            << QStringList{QStringLiteral("2024-03-10 脊灰灭活"), QStringLiteral("2024-04-12 IPV")}
            << QStringLiteral("Polio")
            << QStringList{QStringLiteral("Polio-1 脊灰灭活疫苗 2024-03-10 已接种"),
                           QStringLiteral("Polio-2 脊灰灭活疫苗 2024-04-10 已接种"),
                           QStringLiteral("Polio-3 脊灰减毒活疫苗 2024-05-10 即将到期"),
                           QStringLiteral("Polio-4 脊灰减毒活疫苗 2028-01-10 待接种")}
            << 22;
        // The inactivated JE record switches the plan to the JE-I path, whose doses all carry that
        // vaccine name. This plan has 24 doses, where the default path gives 22.
        QTest::newRow("an inactivated JE record sets the baby on the JE-I path")
            << QDate(2023, 1, 1) << QDate(2023, 9, 15) << QStringList{QStringLiteral("2023-09-01 乙脑灭活疫苗")}
            << QStringLiteral("JE-I")
            << QStringList{QStringLiteral("JE-I-1 乙脑灭活疫苗(可替代JE-L) 2023-09-01 已接种"),
                           QStringLiteral("JE-I-2 乙脑灭活疫苗(可替代JE-L) 2023-09-01 即将到期"),
                           QStringLiteral("JE-I-3 乙脑灭活疫苗(可替代JE-L) 2025-01-01 待接种"),
                           QStringLiteral("JE-I-4 乙脑灭活疫苗(可替代JE-L) 2029-01-01 待接种")}
            << 24;
    }
    void dueDatesAndStates()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QStringList, given);
        QFETCH(QString, series);
        QFETCH(QStringList, expected);
        QFETCH(int, doseCount);
        PlanInputs inputs;
        inputs.birth = birth;
        inputs.records = records(given);
        // Only birth and records are set, so neither marks nor a chosen path influence this plan.
        const VaccinePlan plan = BuildVaccinePlan(inputs, today);
        QCOMPARE(describe(plan, series), expected);
        QCOMPARE(plan.doses.size(), doseCount);
        // The whole plan, not only the series shown, must be sorted by due date, with equal dates
        // allowed.
        for (int i = 1; i < plan.doses.size(); ++i)
            QVERIFY(plan.doses[i - 1].due <= plan.doses[i].due);
    }

    // A dose counts as given even when it was given after its latest date, and givenLate reports
    // that.
    void aDoseGivenLateIsGivenAndSaysSo()
    {
        PlanInputs inputs;
        inputs.birth = QDate(2023, 1, 1);
        inputs.records = records({QStringLiteral("2024-03-01 麻腮风"), QStringLiteral("2024-08-01 麻腮风")});
        const VaccinePlan plan = BuildVaccinePlan(inputs, QDate(2025, 6, 1));
        const PlannedDose *first = find(plan, QStringLiteral("MMR-1"));
        QCOMPARE(first->state, DoseState::Given);
        QCOMPARE(first->givenOn, QDate(2024, 3, 1));
        // The latest date is the last day before 12 months of age, so 2023-01-01 plus 12 months
        // less one day.
        QCOMPARE(first->latest, QDate(2023, 12, 31)); // before 12 months
        QVERIFY(first->givenLate());
        QVERIFY(!find(plan, QStringLiteral("MMR-2"))->givenLate());
        // Done doses never need attention; the rest of a late baby's doses do.
        for (const PlannedDose &d : plan.needingAttention())
            QVERIFY(d.state == DoseState::Overdue || d.state == DoseState::DueSoon);
        // The baby was born in 2023 and has only MMR records, so some other doses must be overdue
        // or due soon.
        QVERIFY(!plan.needingAttention().isEmpty());
    }

    void typedNamesMatchTheirSeries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("series");
        // A series with two paths lets a typed name select one. -1 also covers names that mention
        // the series without choosing a path.
        QTest::addColumn<int>("path"); // -1 none, 0 live, 1 inactivated (for JE and HepA)
        const struct
        {
            const char *typed;
            const char *series;
            int path;
        } rows[] = {
            {"乙肝疫苗", "乙肝", -1},           {"乙型肝炎第2针", "乙肝", -1},   {"HepB", "乙肝", -1},
            {"ＨｅｐＢ", "乙肝", -1},            {"卡介苗", "卡介苗", -1},        {"BCG", "卡介苗", -1},
            {"脊灰灭活", "脊灰", -1},           {"bOPV", "脊灰", -1},            {"糖丸", "脊灰", -1},
            {"百白破 第2剂", "百白破", -1},      {"DTaP", "百白破", -1},          {"白破", "百白破", -1},
            {"麻腮风", "麻腮风", -1},           {"MMR", "麻腮风", -1},           {"乙脑", "乙脑", -1},
            {"乙脑减毒活疫苗", "乙脑", 0},      {"乙脑灭活疫苗", "乙脑", 1},     {"JE-I", "乙脑", 1},
            {"A群流脑", "流脑", -1},            {"A群C群流脑多糖疫苗", "流脑", -1}, {"甲肝", "甲肝", -1},
            {"甲肝灭活", "甲肝", 1},            {"HepA-L", "甲肝", 0},           {"五联疫苗", "脊灰+百白破", -1},
            {"DTaP-IPV/Hib", "脊灰+百白破", -1}, {"甲乙肝联合疫苗", "乙肝+甲肝", -1}, {"水痘", "", -1},
            {"流感疫苗", "", -1},               {"HepA", "甲肝", -1},            {"破伤风", "", -1},
        };
        // Each typed name is also the row's test name.
        for (const auto &r : rows)
            QTest::newRow(r.typed) << QString::fromUtf8(r.typed) << QString::fromUtf8(r.series) << r.path;
    }
    void typedNamesMatchTheirSeries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, series);
        QFETCH(int, path);
        const QList<VaccineSeries> found = SeriesNamedIn(typed);
        QCOMPARE(seriesText(found), series);
        // The path is checked only for a single series that has paths, so combination names such
        // as 五联疫苗 skip this step.
        if (found.size() == 1 && HasPaths(found.first())) {
            const std::optional<VaccinePath> said = PathNamedIn(typed, found.first());
            QCOMPARE(said ? int(*said) : -1, path);
        }
    }

    // Round-trips the plan inputs through the database. The birth date is read from the profile
    // field, the records come back in date order, and path choices and marks are stored for each
    // baby.
    void marksAndPathChoicesAreKeptPerBaby()
    {
        TempDatabase t;
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        const int baby = t.addBaby(QStringLiteral("小明"));
        const int other = t.addBaby(QStringLiteral("小红"));
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?)"),
                    {baby, ProfileFields::Birth, QStringLiteral("2024-01-10 08:00:00")});
        // The records are inserted out of date order, so the check on index 1 proves that they are
        // sorted on reading.
        for (const auto &[day, name] : {std::pair{"2024-02-10", "乙肝"}, {"2024-09-12", "乙脑灭活"}, {"2024-05-01", "百白破"}})
            t.dm.RunSql(QStringLiteral("insert into ymiaojlu (xmid, datee, ymiao) values (?, ?, ?)"),
                        {baby, QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QString::fromUtf8(name)});

        PlanInputs inputs = ReadPlanInputs(t.dm, baby);
        QCOMPARE(inputs.birth, QDate(2024, 1, 10));
        QCOMPARE(inputs.records.size(), 3);
        QCOMPARE(inputs.records[1].vaccine, QStringLiteral("百白破")); // in date order
        // The inactivated JE record alone is enough to put the plan on the inactivated path.
        QCOMPARE(BuildVaccinePlan(inputs, QDate(2024, 10, 1)).jePath, VaccinePath::Inactivated);

        // The parent's choice outweighs the records; a mark moves the records on by one.
        SetPlanPath(t.dm, baby, VaccineSeries::JE, VaccinePath::Live);
        // Marking DTaP-1 fills that dose, so the 2024-05-01 DTaP record moves on to DTaP-2.
        SetDoseMark(t.dm, baby, QStringLiteral("DTaP-1"), true);
        SetDoseMark(t.dm, baby, QStringLiteral("HepB-1"), true);
        // Clearing HepB-1 right after setting it must remove it from the marks, and HepB-1 then
        // takes its record again.
        SetDoseMark(t.dm, baby, QStringLiteral("HepB-1"), false);
        SetDoseMark(t.dm, baby, QStringLiteral("MMR-1"), true);
        inputs = ReadPlanInputs(t.dm, baby);
        QCOMPARE(inputs.marks, (QSet<QString>{QStringLiteral("DTaP-1"), QStringLiteral("MMR-1")}));
        const VaccinePlan plan = BuildVaccinePlan(inputs, QDate(2024, 10, 1));
        QCOMPARE(plan.jePath, VaccinePath::Live);
        // jeChosen tells a stored choice apart from a path inferred from records or left at the
        // default.
        QVERIFY(plan.jeChosen);
        QVERIFY(find(plan, QStringLiteral("DTaP-1"))->marked);
        QCOMPARE(find(plan, QStringLiteral("DTaP-2"))->givenOn, QDate(2024, 5, 1));
        QCOMPARE(find(plan, QStringLiteral("HepB-1"))->givenOn, QDate(2024, 2, 10));
        QVERIFY(find(plan, QStringLiteral("JE-L-1")));
        QVERIFY(!find(plan, QStringLiteral("JE-I-1")));

        // One row per setting, and nothing of it reaches the other baby.
        Query q(t.db());
        // Counts every ziduan row whose key starts with 'jh', for all babies. The other baby has
        // none, so the two rows belong to the first baby's settings alone.
        q.setSql(QStringLiteral("select count(*) as n from ziduan where ziduan like 'jh%'"));
        q.open();
        QCOMPARE(q.integer(QStringLiteral("n")), 2);
        q.close();
        const PlanInputs others = ReadPlanInputs(t.dm, other);
        QVERIFY(others.marks.isEmpty());
        QVERIFY(!others.jePath);
        QVERIFY(!others.birth.isValid());
        // Without a valid birth date the plan has no doses at all.
        QVERIFY(BuildVaccinePlan(others, QDate(2024, 10, 1)).doses.isEmpty());
        DateFormats::setForTesting({}, {});
    }
};

QTEST_GUILESS_MAIN(TstVaccinePlan)
#include "tst_vaccineplan.moc"

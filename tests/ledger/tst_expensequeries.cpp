/*
 * Checks the SQL built by ExpenseListStatement and ExpenseSearchStatement, the totals and chart
 * series of ExpenseStats, and the texts of YuanText and MoneyText against one fixed set of xiaofei
 * rows. Each test builds a fresh ExpenseFixture and runs a statement through ids(). It then
 * compares the ids in result order, so each check covers both the filtering and the sorting. The
 * expected lists assume the ids 1 to 8 in insertion order, as marked on each add call.
 * initTestCase sets the Chinese default locale that the money texts are written for; the last test
 * switches it and then restores it.
 */
#include "ledger/expensequeries.h"
#include "ledger/expensestats.h"
#include "ledger/money.h"
#include "tests/support/tempdatabase.h"

#include <QLocale>

// One baby's expenses around "today" (2024-02-20), one row of another baby on the same
// day, and one row with a time of day.
struct ExpenseFixture
{
    TempDatabase t;
    // Ids returned by addBaby. The third baby never gets a row, for the tests of empty results and
    // all-zero series.
    int baby = 0;
    int other = 0;
    int empty = 0;

    ExpenseFixture()
    {
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
        empty = t.addBaby(QStringLiteral("小刚"));
        // Rows 1 and 2 share the date 2024-02-20, but row 2 is at 15:30. That time is what
        // separates matching on a whole date from matching on a month or a year.
        add(baby, QDateTime(QDate(2024, 2, 20), QTime(0, 0)), QStringLiteral("奶粉"), 10, QStringLiteral("早上")); // 1
        add(baby, QDateTime(QDate(2024, 2, 20), QTime(15, 30)), QStringLiteral("玩具"), 20, QStringLiteral("下午")); // 2
        // The remarks of row 3 (100%纯棉) and row 5 (感冒_药) hold LIKE wildcard characters, so the
        // search rows can show that % and _ match literally.
        add(baby, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QStringLiteral("尿布"), 30, QStringLiteral("100%纯棉")); // 3
        add(baby, QDateTime(QDate(2024, 1, 15), QTime(0, 0)), QStringLiteral("奶粉"), 40, QString()); // 4
        add(baby, QDateTime(QDate(2023, 12, 31), QTime(0, 0)), QStringLiteral("医药"), 50, QStringLiteral("感冒_药")); // 5
        // 大罐奶粉 holds 奶粉 inside a longer project, and row 7's Milk is capitalised, for the
        // substring and letter-case search rows.
        add(baby, QDateTime(QDate(2022, 6, 1), QTime(0, 0)), QStringLiteral("大罐奶粉"), 60, QStringLiteral("x")); // 6
        add(baby, QDateTime(QDate(2021, 3, 3), QTime(0, 0)), QStringLiteral("Milk"), 5, QStringLiteral("Ab")); // 7
        // Row 8 has the same day and project as row 1 but belongs to another baby. No expected
        // list contains 8, so every statement must restrict by xmid.
        add(other, QDateTime(QDate(2024, 2, 20), QTime(0, 0)), QStringLiteral("奶粉"), 70, QStringLiteral("早上")); // 8
    }

    void add(int xmid, const QDateTime &when, const QString &project, double amount, const QString &remark)
    {
        // The values bind by position to the five ? placeholders, in the order of the column list.
        t.dm.RunSql(QStringLiteral("insert into xiaofei (xmid, datee, xingmu, jine, beizhu) values (?,?,?,?,?)"),
                    {xmid, when, project, amount, remark});
    }

    // Opens the statement's SQL with its own parameters and collects the id column in result
    // order, so the row order counts in every comparison.
    QList<int> ids(const SqlStatement &st)
    {
        Query q(t.db());
        q.setSql(st.sql);
        q.open(st.params);
        QList<int> list;
        for (q.first(); !q.eof(); q.next())
            list.append(int(q.integer(QStringLiteral("id"))));
        return list;
    }
};

// Needed so that ExpenseSearch can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ExpenseSearch)

class TstExpenseQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The YuanText and MoneyText expectations are written for this default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void periodAndOrder_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<int>>("expected");
        const QString desc = QStringLiteral("按日期降序");
        const QString asc = QStringLiteral("按日期升序");
        // Newest first puts row 2 (15:30) before row 1 (midnight) on the same date, so the sort
        // includes the time of day.
        QTest::newRow("全部, newest first") << QStringLiteral("全部") << desc << QList<int>{2, 1, 3, 4, 5, 6, 7};
        QTest::newRow("全部, oldest first") << QStringLiteral("全部") << asc << QList<int>{7, 6, 5, 4, 3, 1, 2};
        // 年 and 月 are taken relative to the passed date 2024-02-20: the year 2024 gives rows 1 to
        // 4, and February gives rows 3, 1 and 2.
        QTest::newRow("年: this year") << QStringLiteral("年") << desc << QList<int>{2, 1, 3, 4};
        QTest::newRow("月: this month") << QStringLiteral("月") << asc << QList<int>{3, 1, 2};
        // 日 matches row 1 only. Row 2 shares the date but carries 15:30, so the day filter leaves
        // out rows that have a time of day.
        QTest::newRow("日: whole date only") << QStringLiteral("日") << desc << QList<int>{1};
        // With no period and no order chosen, the result falls back to all rows, oldest first.
        QTest::newRow("nothing selected: all, oldest first") << QString() << QString() << QList<int>{7, 6, 5, 4, 3, 1, 2};
        // Texts that are no known choice behave the same as nothing selected.
        QTest::newRow("unknown texts") << QStringLiteral("周") << QStringLiteral("按金额") << QList<int>{7, 6, 5, 4, 3, 1, 2};
    }

    void periodAndOrder()
    {
        QFETCH(QString, period);
        QFETCH(QString, order);
        QFETCH(QList<int>, expected);
        ExpenseFixture f;
        // A fixed date is passed in as today, so the result does not depend on the day the test
        // runs.
        QCOMPARE(f.ids(ExpenseListStatement(f.baby, period, order, QDate(2024, 2, 20))), expected);
    }

    void unknownBabyListsNothing()
    {
        ExpenseFixture f;
        // Baby id 0 matches no row of the fixture, so even 全部 lists nothing.
        QVERIFY(f.ids(ExpenseListStatement(0, QStringLiteral("全部"), QString(), QDate(2024, 2, 20))).isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<ExpenseSearch>("search");
        QTest::addColumn<QList<int>>("expected");
        using Tab = ExpenseSearch::DateTab;
        // Sets only the date tab; every other field keeps its ExpenseSearch default. The 全部 rows
        // show that the default lists newest first.
        auto make = [](Tab tab) {
            ExpenseSearch s;
            s.tab = tab;
            return s;
        };
        QTest::newRow("全部 with empty words") << make(Tab::All) << QList<int>{2, 1, 3, 4, 5, 6, 7};
        ExpenseSearch blanks = make(Tab::All);
        // Words made only of whitespace trim to nothing and add no condition.
        blanks.project = QStringLiteral("  ");
        blanks.remark = QStringLiteral("\t");
        QTest::newRow("blank words are no condition") << blanks << QList<int>{2, 1, 3, 4, 5, 6, 7};

        ExpenseSearch range = make(Tab::Custom);
        range.from = QDate(2024, 1, 15);
        range.to = QDate(2024, 2, 20);
        // The range includes row 4 on the start date and row 1 at midnight on the end date. It
        // leaves out row 2, which is at 15:30 on the end date.
        QTest::newRow("自定义: both ends included") << range << QList<int>{1, 3, 4};
        ExpenseSearch backwards = make(Tab::Custom);
        backwards.from = QDate(2024, 2, 20);
        backwards.to = QDate(2024, 1, 1);
        // A start after the end yields no rows; the ends are not swapped.
        QTest::newRow("自定义: start after end") << backwards << QList<int>{};

        ExpenseSearch day = make(Tab::Day);
        day.day = QDate(2024, 2, 20);
        QTest::newRow("日") << day << QList<int>{1};
        ExpenseSearch month = make(Tab::Month);
        month.year = 2024;
        month.month = 2;
        // The month matches on year and month, so row 2 is included despite its 15:30 time.
        QTest::newRow("月") << month << QList<int>{2, 1, 3};
        ExpenseSearch noYearMonth = make(Tab::Month);
        noYearMonth.month = 2;
        // If the year is left at its default, as happens when the year list is empty, nothing
        // matches.
        QTest::newRow("月 with an empty year list") << noYearMonth << QList<int>{};
        ExpenseSearch year = make(Tab::Year);
        year.year = 2023;
        QTest::newRow("年") << year << QList<int>{5};
        QTest::newRow("年 with an empty year list") << make(Tab::Year) << QList<int>{};

        ExpenseSearch project = make(Tab::All);
        project.project = QStringLiteral(" 奶粉 ");
        // Trimmed, 奶粉 matches rows 1, 4 and 6 (row 6 as part of 大罐奶粉). Row 8 also has 奶粉 but
        // belongs to the other baby.
        QTest::newRow("project contained anywhere, trimmed") << project << QList<int>{1, 4, 6};
        ExpenseSearch lettercase = make(Tab::All);
        lettercase.project = QStringLiteral("milk");
        lettercase.descending = false;
        // Lower-case milk finds Milk. With descending false the list runs oldest first.
        QTest::newRow("project ignores letter case") << lettercase << QList<int>{7};
        ExpenseSearch percent = make(Tab::All);
        percent.remark = QStringLiteral("%");
        // % matches only row 3's literal percent sign. As a wildcard it would have matched every
        // row.
        QTest::newRow("remark % is literal") << percent << QList<int>{3};
        ExpenseSearch underscore = make(Tab::All);
        underscore.remark = QStringLiteral("_");
        // _ matches only row 5's underscore. As a wildcard it would also have matched the
        // one-letter remark x and every other non-empty remark.
        QTest::newRow("remark _ is literal") << underscore << QList<int>{5};
        ExpenseSearch all = make(Tab::Year);
        all.year = 2024;
        all.project = QStringLiteral("奶粉");
        all.remark = QStringLiteral("早");
        // The conditions combine: the year 2024 plus 奶粉 gives rows 1 and 4, and 早 keeps only row 1
        // (早上), since row 4's remark is empty.
        QTest::newRow("date, project and remark together") << all << QList<int>{1};
    }

    void search()
    {
        QFETCH(ExpenseSearch, search);
        QFETCH(QList<int>, expected);
        ExpenseFixture f;
        // The statement is kept so that its SQL text can be checked below as well as run.
        const SqlStatement st = ExpenseSearchStatement(f.baby, search);
        QCOMPARE(f.ids(st), expected);
        // Every typed word travels as a parameter.
        if (!search.project.trimmed().isEmpty())
            QVERIFY(!st.sql.contains(search.project.trimmed()));
    }

    void totalsCompareWholeDatesForDaysOnly()
    {
        ExpenseFixture f;
        ExpenseStats stats(f.t.db(), f.baby);
        QCOMPARE(stats.dayTotal(QDate(2024, 2, 20)), 10.0); // not the 15:30 row
        QCOMPARE(stats.monthTotal(2024, 2), 60.0);         // with it
        // 2024 sums rows 1 to 4: 10+20+30+40 = 100. 2023 is row 5 alone.
        QCOMPARE(stats.yearTotal(2024), 100.0);
        QCOMPARE(stats.yearTotal(2023), 50.0);
        // A day without rows totals 0.
        QCOMPARE(stats.dayTotal(QDate(2024, 2, 21)), 0.0);
        // The year 0 matches no row.
        QCOMPARE(stats.monthTotal(0, 2), 0.0);
    }

    void chartSeries()
    {
        ExpenseFixture f;
        ExpenseStats stats(f.t.db(), f.baby);
        // One value per day of the month, index 0 being the 1st. Index 0 holds row 3's 30, and
        // index 19 (the 20th) holds only row 1's 10, because the 15:30 row is left out as in
        // dayTotal. The values sum to 30+10 = 40.
        const QList<double> february = stats.daySeries(2024, 2);
        QCOMPARE(february.size(), 29); // a leap year
        QCOMPARE(february.at(0), 30.0);
        QCOMPARE(february.at(19), 10.0);
        QCOMPARE(std::accumulate(february.begin(), february.end(), 0.0), 40.0);
        QCOMPARE(stats.daySeries(2023, 2).size(), 28);
        QCOMPARE(stats.daySeries(2024, 4).size(), 30);
        // Month 0 gives an empty list, not a list of zeros.
        QCOMPARE(stats.daySeries(2024, 0).size(), 0);
        // Index 0 is January, with row 4's 40. February is 10+20+30 = 60.
        const QList<double> months = stats.monthSeries(2024);
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.at(0), 40.0);
        QCOMPARE(months.at(1), 60.0);
        QCOMPARE(months.at(11), 0.0);
        // Only the years that have rows for this baby, each once, ascending.
        QCOMPARE(stats.years(), (QList<int>{2021, 2022, 2023, 2024}));
        const QList<QPair<int, double>> years{{2021, 5.0}, {2022, 60.0}, {2023, 50.0}, {2024, 100.0}};
        // Each year is paired with its total. 2021 holds only row 7's 5.
        QCOMPARE(stats.yearSeries(), years);
    }

    void babyWithoutExpenses()
    {
        ExpenseFixture f;
        ExpenseStats stats(f.t.db(), f.empty);
        QVERIFY(stats.years().isEmpty());
        QVERIFY(stats.yearSeries().isEmpty());
        // An empty year list reads as year 0: the day chart still has its bars, all 0.
        const QList<double> days = stats.daySeries(0, 2);
        QCOMPARE(days.size(), 29);
        QVERIFY(std::all_of(days.begin(), days.end(), [](double v) { return v == 0.0; }));
        // The month series keeps all 12 entries, each 0.
        QCOMPARE(stats.monthSeries(0), QList<double>(12, 0.0));
        QCOMPARE(stats.yearTotal(2024), 0.0);
    }

    void yearsStepOverEveryDateShape()
    {
        // Dates at the very end and start of years, and many rows in one year.
        ExpenseFixture f;
        const int baby = f.t.addBaby(QStringLiteral("年年"));
        // Weekly dates from 2019-01-01 to 2019-12-10 (day 343), all in 2019 and each at 23:59:59,
        // so 2019 must appear once despite its 50 rows.
        for (int i = 0; i < 50; ++i)
            f.add(baby, QDateTime(QDate(2019, 1, 1).addDays(i * 7), QTime(23, 59, 59)), QStringLiteral("a"), 1, {});
        // The last second of 2020 must count for 2020, and midnight on 2021-01-01 for 2021.
        f.add(baby, QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)), QStringLiteral("b"), 1, {});
        f.add(baby, QDateTime(QDate(2021, 1, 1), QTime(0, 0)), QStringLiteral("c"), 1, {});
        f.add(baby, QDateTime(QDate(2025, 6, 1), QTime(0, 0)), QStringLiteral("d"), 1, {});
        // 2022 to 2024 have no rows for this baby and are skipped. The years of the fixture's
        // other rows do not leak in.
        QCOMPARE(ExpenseStats(f.t.db(), baby).years(), (QList<int>{2019, 2020, 2021, 2025}));
    }

    void yuanText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // YuanText writes the fullwidth ￥, group separators, two decimals and a trailing space.
        QTest::newRow("grouped") << 1234.5 << QStringLiteral("￥1,234.50 ");
        QTest::newRow("zero") << 0.0 << QStringLiteral("￥0.00 ");
        QTest::newRow("rounded") << 1234567.891 << QStringLiteral("￥1,234,567.89 ");
        // A negative amount puts the minus sign before ￥.
        QTest::newRow("negative") << -3.25 << QStringLiteral("-￥3.25 ");
        // -0.001 rounds to 0.00 and is written without a minus sign.
        QTest::newRow("rounds to zero") << -0.001 << QStringLiteral("￥0.00 ");
    }

    void yuanText()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(YuanText(amount), text);
    }

    void moneyTextIsTheLocalesCurrency()
    {
        // MoneyText takes the currency symbol from the default locale (¥ here, not the fullwidth
        // ￥) and adds no trailing space.
        QCOMPARE(MoneyText(1234.5), QStringLiteral("¥1,234.50"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(MoneyText(1234.5), QStringLiteral("$1,234.50"));
        // Restores the Chinese default so that the locale stays as initTestCase set it.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }
};

QTEST_GUILESS_MAIN(TstExpenseQueries)
#include "tst_expensequeries.moc"

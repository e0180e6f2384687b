// The expense page's load for one baby on 200,000 rows (10 babies, 15 years): the year's
// list, the three totals and the three charts, with the grid model and the chart series
// filled (nothing painted). Printed next to the same statements through our storage
// layer without widgets, and through the bare SQLCipher C API.

#include "base/clock.h"
#include "base/services.h"
#include "bench/baresqlite.h"
#include "bench/expensedata.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "ledger/expensequeries.h"
#include "ledger/expensestats.h"
#include "ledger/ui/expensepage.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

namespace {

const QDate kToday(2020, 5, 17);
// Every statement and the fixed clock use this day; May 2020 has 31 days, so the day chart below
// runs its statement 31 times.
constexpr int kBabyA = 3;
// The benchmarks alternate between this id and kBabyA, so each iteration chooses a different baby
// from the one before.
constexpr int kBabyB = 4;

// The name stored in bb.xingming for a baby id; Bare::babyId and dm.BabyIdByName find babies by
// this same text, so both sides must build it alike.
QString babyName(int id)
{
    return QStringLiteral("宝宝%1").arg(id);
}

// The bench database has expenses for xmid 1..10; the page needs the babies themselves.
bool hasBabies(TDM &dm)
{
    // Only whether any row exists matters; the count is read from the single row of the common
    // query.
    const QueryLease common = dm.borrowCommon();
    common->setSql(QStringLiteral("select count(*) as n from bb"));
    common->open();
    return common->integer(QStringLiteral("n")) > 0;
}

void addBabiesOnce(TDM &dm)
{
    // Inserting only when bb is empty keeps a rerun on the same database file from adding a second
    // row for each id.
    if (hasBabies(dm))
        return;
    // Explicit ids 1..kBabies line up the babies with the expense rows' xmid.
    for (int id = 1; id <= BenchData::kBabies; ++id)
        dm.RunSql(QStringLiteral("insert into bb (id, xingming) values (?, ?)"), {id, babyName(id)});
    // Written only together with the babies, so it is set once per database file.
    dm.WriteSetting(QStringLiteral("RzComboBox13"), QStringLiteral("年")); // the list of a year
}

// One fixture for the whole process: a fixed clock, the opened database and a prompter that the
// page context uses.
struct Shared
{
    // Ten o'clock on kToday, so code reading the app clock sees the same day the statements use.
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    TDM dm;
    SilentPrompter prompter;

    Shared()
    {
        // Installed before the database is opened, so anything done while opening it already reads
        // the fixed clock.
        setAppClock(&clock);
        QString error;
        // A database that cannot be opened ends the whole run through qFatal.
        if (!dm.DataModuleCreate(BenchData::databasePath(), BenchData::key(), &error))
            qFatal("%s", qPrintable(error));
        addBabiesOnce(dm);
    }
    static Shared &get()
    {
        // Built on the first call only and shared by every benchmark; each benchmark calls get()
        // before its loop, so this setup stays outside the timing.
        static Shared shared;
        return shared;
    }
};

// --- the bare C API ----------------------------------------------------------------

class Bare
{
public:
    // m_db is opened by its member initializer before this body runs, so Year() is registered on
    // an open handle.
    Bare()
    {
        // The same Year() the program registers.
        sqlite3_create_function(m_db, "Year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &year, nullptr, nullptr);
    }

    // What choosing a baby runs, statement for statement.
    void load(int baby)
    {
        const QString name = babyName(baby);
        // Six lookups, one per figure, each preparing its own statement.
        for (int i = 0; i < 6; ++i) // each figure looks the baby up by name
            benchmark::DoNotOptimize(babyId(name));
        // Read once up front; the final loop sums each of these years.
        const QList<int> years = yearList(baby);
        list(baby);
        // One prepared statement rebound for every day of the month, so preparation is paid once
        // and execution 31 times in May.
        BareStatement day(m_db, ExpenseStats::daySql());
        for (int d = 1; d <= kToday.daysInMonth(); ++d)
            benchmark::DoNotOptimize(sumOf(day, baby, StoredDay(QDate(kToday.year(), kToday.month(), d))));
        BareStatement range(m_db, ExpenseStats::rangeSql());
        for (int m = 1; m <= 12; ++m)
            benchmark::DoNotOptimize(rangeSum(range, baby, StoredMonthRange(kToday.year(), m)));
        // The totals get statements of their own, so their preparation is counted again.
        BareStatement totalDay(m_db, ExpenseStats::daySql());
        BareStatement totalRange(m_db, ExpenseStats::rangeSql());
        benchmark::DoNotOptimize(sumOf(totalDay, baby, StoredDay(kToday)));
        benchmark::DoNotOptimize(rangeSum(totalRange, baby, StoredMonthRange(kToday.year(), kToday.month())));
        benchmark::DoNotOptimize(rangeSum(totalRange, baby, StoredYearRange(kToday.year())));
        // The year list runs a second time; the two sizes are added only so the result stays in
        // use.
        benchmark::DoNotOptimize(yearList(baby).size() + years.size());
        BareStatement yearSums(m_db, ExpenseStats::rangeSql());
        for (int y : years)
            benchmark::DoNotOptimize(rangeSum(yearSums, baby, StoredYearRange(y)));
    }

private:
    // Binds the baby as parameter 1 and the stored day as 2, then returns the statement's single
    // number.
    static double sumOf(BareStatement &st, int baby, const QString &day)
    {
        return st.bind(1, baby).bind(2, day).number();
    }
    static double rangeSum(BareStatement &st, int baby, const StoredRange &r)
    {
        return st.bind(1, baby).bind(2, r.lower).bind(3, r.upper).number();
    }

    // Reads the first four characters as decimal digits: "2020-05-17" gives 2*1000 + 0*100 + 2*10
    // + 0 = 2020; null text or fewer than 10 bytes yields SQL NULL.
    static void year(sqlite3_context *ctx, int, sqlite3_value **argv)
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        if (!t || sqlite3_value_bytes(argv[0]) < 10) {
            sqlite3_result_null(ctx);
            return;
        }
        sqlite3_result_int(ctx, (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0'));
    }

    // A new statement on every call; a name not found gives 0.
    int babyId(const QString &name)
    {
        BareStatement st(m_db, "select id from bb where xingming = ?");
        return st.bind(1, name).next() ? st.intAt(0) : 0;
    }

    QList<int> yearList(int baby)
    {
        BareStatement st(m_db, ExpenseStats::yearsSql());
        st.bind(1, baby);
        QList<int> years;
        while (st.next())
            years.append(st.intAt(0));
        return years;
    }

    // Builds the page's list statement, then binds the baby directly and the statement's second
    // and third parameters as text; readEveryCell makes reading each value part of the cost.
    void list(int baby)
    {
        const SqlStatement s = ExpenseListStatement(baby, QStringLiteral("年"), QStringLiteral("按日期降序"), kToday);
        BareStatement st(m_db, s.sql);
        st.bind(1, baby).bind(2, s.params.at(1).toString()).bind(3, s.params.at(2).toString()).readEveryCell();
    }

    // The same path and key the storage layer's database uses.
    BareDatabase m_db{BenchData::databasePath(), BenchData::key()};
};

// --- our storage layer, no widgets -----------------------------------------------------

void ourSql(TDM &dm, int baby)
{
    const QString name = babyName(baby);
    // Called anew for each ExpenseStats below, so the baby is looked up by name six times, as in
    // Bare::load.
    auto id = [&] { return dm.BabyIdByName(name); };
    const QList<int> years = ExpenseStats(dm.db(), id()).years();
    const SqlStatement s = ExpenseListStatement(id(), QStringLiteral("年"), QStringLiteral("按日期降序"), kToday);
    Dataset list(dm.db(), QStringLiteral("list"), s.sql);
    list.open(s.params);
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).daySeries(kToday.year(), kToday.month()));
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).monthSeries(kToday.year()));
    // The three totals share one ExpenseStats, so that lookup is done once for them.
    ExpenseStats totals(dm.db(), id());
    benchmark::DoNotOptimize(totals.dayTotal(kToday));
    benchmark::DoNotOptimize(totals.monthTotal(kToday.year(), kToday.month()));
    benchmark::DoNotOptimize(totals.yearTotal(kToday.year()));
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).yearSeries().size() + years.size());
}

// --- benchmarks -------------------------------------------------------------------------

void BM_BareSql(benchmark::State &state)
{
    // Called only for its setup: fixed clock and a database with babies, built before timing.
    Shared::get();
    Bare bare;
    int n = 0;
    // Even iterations load kBabyA, odd ones kBabyB.
    for (auto _ : state)
        bare.load(n++ % 2 ? kBabyB : kBabyA);
}

void BM_OurSql(benchmark::State &state)
{
    Shared &s = Shared::get();
    int n = 0;
    for (auto _ : state)
        ourSql(s.dm, n++ % 2 ? kBabyB : kBabyA);
}

struct PageSetUp
{
    // Initialized first, so context below can refer to shared.dm.
    Shared &shared = Shared::get();
    HiddenShell shell;
    // Only the prompter is given; the other services are null.
    AppContext context{shared.dm, Services{&shared.prompter, nullptr, nullptr, nullptr, nullptr}, {}};
};

// Choosing a baby: the year's list, the totals and all three charts for that baby.
void BM_PageLoadForABaby(benchmark::State &state)
{
    PageSetUp s;
    ExpensePage page(s.context, s.shell, &s.shell.host);
    // Shown and its queued events run before the loop, so the first timed choice does not pay for
    // the first showing.
    page.pageShown();
    QCoreApplication::processEvents();
    auto *babies = page.findChild<QComboBox *>(QStringLiteral("RzComboBox2"));
    int n = 0;
    for (auto _ : state) {
        // The combo index is the id minus one: kBabyA (3) selects index 2, kBabyB (4) index 3.
        const int index = (n++ % 2 ? kBabyB : kBabyA) - 1;
        babies->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted here to run what choosing a baby runs.
        Q_EMIT babies->activated(index);
        QCoreApplication::processEvents(); // deferred layout of the grid and the charts
    }
    // Rows of ADOQxiaofei after the last iteration's choice.
    state.counters["rows"] = double(s.shared.dm.ADOQxiaofei.recordCount());
}

// The page's first showing, widgets built from nothing.
void BM_PageFirstShow(benchmark::State &state)
{
    PageSetUp s;
    for (auto _ : state) {
        // Created and destroyed inside the loop, so building and tearing down the widgets both
        // count.
        ExpensePage page(s.context, s.shell, &s.shell.host);
        page.pageShown();
        QCoreApplication::processEvents();
    }
}

} // namespace

// All four are reported in milliseconds.
BENCHMARK(BM_BareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLoadForABaby)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFirstShow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

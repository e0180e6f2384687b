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
constexpr int kBabyA = 3;
constexpr int kBabyB = 4;

QString babyName(int id)
{
    return QStringLiteral("宝宝%1").arg(id);
}

// The bench database has expenses for xmid 1..10; the page needs the babies themselves.
void addBabiesOnce(TDM &dm)
{
    const QueryLease common = dm.borrowCommon();
    common->setSql(QStringLiteral("select count(*) as n from bb"));
    common->open();
    const bool empty = common->integer(QStringLiteral("n")) == 0;
    if (!empty)
        return;
    for (int id = 1; id <= BenchData::kBabies; ++id)
        dm.RunSql(QStringLiteral("insert into bb (id, xingming) values (?, ?)"), {id, babyName(id)});
    dm.WriteSetting(QStringLiteral("RzComboBox13"), QStringLiteral("年")); // the list of a year
}

struct Shared
{
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    TDM dm;
    SilentPrompter prompter;

    Shared()
    {
        setAppClock(&clock);
        QString error;
        if (!dm.DataModuleCreate(BenchData::databasePath(), BenchData::key(), &error))
            qFatal("%s", qPrintable(error));
        addBabiesOnce(dm);
    }
    static Shared &get()
    {
        static Shared shared;
        return shared;
    }
};

// --- the bare C API ----------------------------------------------------------------

class Bare
{
public:
    Bare()
        : m_db(OpenBareDatabase(BenchData::databasePath(), BenchData::key()))
    {
        // The same Year() the program registers.
        sqlite3_create_function(m_db, "Year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &year, nullptr, nullptr);
    }
    ~Bare() { sqlite3_close_v2(m_db); }

    // What choosing a baby runs, statement for statement.
    void load(int baby)
    {
        const QByteArray name = babyName(baby).toUtf8();
        for (int i = 0; i < 6; ++i) // each figure looks the baby up by name
            benchmark::DoNotOptimize(babyId(name));
        const QList<int> years = yearList(baby);
        list(baby);
        Statement day(m_db, "select total(jine) as tb from xiaofei where xmid = ? and datee = ?");
        for (int d = 1; d <= kToday.daysInMonth(); ++d)
            benchmark::DoNotOptimize(day.sum(baby, text(StoredDay(QDate(kToday.year(), kToday.month(), d)))));
        Statement range(m_db, "select total(jine) as tongji from xiaofei where xmid = ? and datee >= ? and datee < ?");
        for (int m = 1; m <= 12; ++m)
            benchmark::DoNotOptimize(rangeSum(range, baby, StoredMonthRange(kToday.year(), m)));
        Statement totalDay(m_db, "select total(jine) as tb from xiaofei where xmid = ? and datee = ?");
        Statement totalRange(m_db, "select total(jine) as tongji from xiaofei where xmid = ? and datee >= ? and datee < ?");
        benchmark::DoNotOptimize(totalDay.sum(baby, text(StoredDay(kToday))));
        benchmark::DoNotOptimize(rangeSum(totalRange, baby, StoredMonthRange(kToday.year(), kToday.month())));
        benchmark::DoNotOptimize(rangeSum(totalRange, baby, StoredYearRange(kToday.year())));
        benchmark::DoNotOptimize(yearList(baby).size() + years.size());
        Statement yearSums(m_db, "select total(jine) as tongji from xiaofei where xmid = ? and datee >= ? and datee < ?");
        for (int y : years)
            benchmark::DoNotOptimize(rangeSum(yearSums, baby, StoredYearRange(y)));
    }

private:
    struct Statement
    {
        sqlite3_stmt *st = nullptr;
        Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
        ~Statement() { sqlite3_finalize(st); }
        double sum(int baby, const QByteArray &a, const QByteArray &b = {})
        {
            sqlite3_bind_int(st, 1, baby);
            sqlite3_bind_text(st, 2, a.constData(), int(a.size()), SQLITE_TRANSIENT);
            if (!b.isNull())
                sqlite3_bind_text(st, 3, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0.0;
            sqlite3_reset(st);
            return v;
        }
    };

    static QByteArray text(const QString &s) { return s.toUtf8(); }
    static double rangeSum(Statement &st, int baby, const StoredRange &r)
    {
        return st.sum(baby, text(r.lower), text(r.upper));
    }

    static void year(sqlite3_context *ctx, int, sqlite3_value **argv)
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        if (!t || sqlite3_value_bytes(argv[0]) < 10) {
            sqlite3_result_null(ctx);
            return;
        }
        sqlite3_result_int(ctx, (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0'));
    }

    int babyId(const QByteArray &name)
    {
        Statement st(m_db, "select id from bb where xingming = ?");
        sqlite3_bind_text(st.st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st.st) == SQLITE_ROW ? sqlite3_column_int(st.st, 0) : 0;
    }

    QList<int> yearList(int baby)
    {
        Statement st(m_db,
                     "with recursive firsts(d) as ("
                     " select min(datee) from xiaofei where xmid = ?1"
                     " union all"
                     " select (select min(datee) from xiaofei where xmid = ?1 and datee > max(substr(d, 1, 4) || '-~', d))"
                     " from firsts where d is not null)"
                     " select distinct Year(d) as y from firsts where Year(d) is not null order by y");
        sqlite3_bind_int(st.st, 1, baby);
        QList<int> years;
        while (sqlite3_step(st.st) == SQLITE_ROW)
            years.append(sqlite3_column_int(st.st, 0));
        return years;
    }

    void list(int baby)
    {
        const SqlStatement s = ExpenseListStatement(baby, QStringLiteral("年"), QStringLiteral("按日期降序"), kToday);
        Statement st(m_db, s.sql.toUtf8().constData());
        sqlite3_bind_int(st.st, 1, baby);
        const QByteArray a = s.params.at(1).toString().toUtf8(), b = s.params.at(2).toString().toUtf8();
        sqlite3_bind_text(st.st, 2, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.st, 3, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st.st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st.st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st.st, c)); // every cell, as a grid reads it
        }
    }

    sqlite3 *m_db = nullptr;
};

// --- our storage layer, no widgets -----------------------------------------------------

void ourSql(TDM &dm, int baby)
{
    const QString name = babyName(baby);
    auto id = [&] { return dm.BabyIdByName(name); };
    const QList<int> years = ExpenseStats(dm.db(), id()).years();
    const SqlStatement s = ExpenseListStatement(id(), QStringLiteral("年"), QStringLiteral("按日期降序"), kToday);
    Dataset list(dm.db(), QStringLiteral("list"), s.sql);
    list.open(s.params);
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).daySeries(kToday.year(), kToday.month()));
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).monthSeries(kToday.year()));
    ExpenseStats totals(dm.db(), id());
    benchmark::DoNotOptimize(totals.dayTotal(kToday));
    benchmark::DoNotOptimize(totals.monthTotal(kToday.year(), kToday.month()));
    benchmark::DoNotOptimize(totals.yearTotal(kToday.year()));
    benchmark::DoNotOptimize(ExpenseStats(dm.db(), id()).yearSeries().size() + years.size());
}

// --- benchmarks -------------------------------------------------------------------------

void BM_BareSql(benchmark::State &state)
{
    Shared::get();
    Bare bare;
    int n = 0;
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
    Shared &shared = Shared::get();
    HiddenShell shell;
    AppContext context{shared.dm, Services{&shared.prompter, nullptr, nullptr, nullptr, nullptr}, {}};
};

// Choosing a baby: the year's list, the totals and all three charts for that baby.
void BM_PageLoadForABaby(benchmark::State &state)
{
    PageSetUp s;
    ExpensePage page(s.context, s.shell, &s.shell.host);
    page.pageShown();
    QCoreApplication::processEvents();
    auto *babies = page.findChild<QComboBox *>(QStringLiteral("RzComboBox2"));
    int n = 0;
    for (auto _ : state) {
        const int index = (n++ % 2 ? kBabyB : kBabyA) - 1;
        babies->setCurrentIndex(index);
        Q_EMIT babies->activated(index);
        QCoreApplication::processEvents(); // deferred layout of the grid and the charts
    }
    state.counters["rows"] = double(s.shared.dm.ADOQxiaofei.recordCount());
}

// The page's first showing, widgets built from nothing.
void BM_PageFirstShow(benchmark::State &state)
{
    PageSetUp s;
    for (auto _ : state) {
        ExpensePage page(s.context, s.shell, &s.shell.host);
        page.pageShown();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_BareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLoadForABaby)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFirstShow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

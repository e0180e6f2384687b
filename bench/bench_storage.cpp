// The queries an expense page runs and single-row saves, through our storage layer and
// through the bare SQLCipher C API, on 200,000 rows.

#include "bench/baresqlite.h"
#include "bench/expensedata.h"
#include "storage/database.h"
#include "storage/dataset.h"
#include "storage/query.h"

#include <benchmark/benchmark.h>

#include <QDate>

namespace {

// The xmid bound as the first parameter of every sum and list query.
constexpr int kBaby = 3;
constexpr int kYear = 2020;
// Ranges are half-open, datee >= from and < to, so one day is [d, d+1) and a month is [m/1, next
// month/1).
const char kSumSql[] = "select sum(jine) from xiaofei where xmid = ? and datee >= ? and datee < ?";
const char kListSql[] = "select * from xiaofei where xmid = ? and datee >= ? and datee < ? order by datee desc";

QString stored(const QDate &d)
{
    // Bare binds dates in their stored text form through this helper, while Ours passes QDate
    // values and leaves the conversion to its own layer.
    return SqlDates::toStored(d);
}

// --- bare C API ----------------------------------------------------------------

struct Bare
{
    // One connection per engine, opened when the engine is built; each call below prepares a new
    // statement, so the prepare cost is counted in every query.
    BareDatabase db{BenchData::databasePath(), BenchData::key()};

    double sum(const QDate &from, const QDate &to)
    {
        BareStatement st(db, kSumSql);
        return st.bind(1, kBaby).bind(2, stored(from)).bind(3, stored(to)).number();
    }
    int list(const QDate &from, const QDate &to)
    {
        BareStatement st(db, kListSql);
        return st.bind(1, kBaby).bind(2, stored(from)).bind(3, stored(to)).readEveryCell();
    }
    void save(int i)
    {
        BareStatement st(db, "insert into xiaofei (xingmu, jine, beizhu, xmid, datee) values (?,?,?,?,?)");
        st.bind(1, QStringLiteral("奶粉")).bind(2, 12.5).bind(3, QString()).bind(4, 11);
        // i % 300 cycles the date over 300 days from 2026-01-01, so i = 301 gives 2026-01-02.
        st.bind(5, stored(QDate(2026, 1, 1).addDays(i % 300))).next();
    }
};

// --- our layer -------------------------------------------------------------------

struct Ours
{
    Database db;
    Ours() { db.open(BenchData::databasePath(), BenchData::key()); }

    double sum(const QDate &from, const QDate &to)
    {
        Query q(db);
        q.setSql(QLatin1String(kSumSql));
        q.open({kBaby, from, to});
        // The sum is read through its column name, which is the expression text as written in the
        // select.
        return q.number(QStringLiteral("sum(jine)"));
    }
    int list(const QDate &from, const QDate &to)
    {
        Dataset ds(db, QStringLiteral("list"), QLatin1String(kListSql));
        ds.open({kBaby, from, to});
        // Our layer reports the dataset's recordCount, while Bare returns what readEveryCell gives
        // after reading every cell.
        return ds.recordCount();
    }
    void save(int i)
    {
        db.exec(QStringLiteral("insert into xiaofei (xingmu, jine, beizhu, xmid, datee) values (?,?,?,?,?)"),
                {QStringLiteral("奶粉"), 12.5, QString(), 12, QDate(2026, 1, 1).addDays(i % 300)});
    }
};

// The page's work: a year's list, the day/month/year totals, 31 day sums, 12 month
// sums and one sum per year.
template<typename Engine>
void pageQueries(Engine &e)
{
    const QDate day(kYear, 5, 17);
    benchmark::DoNotOptimize(e.list(QDate(kYear, 1, 1), QDate(kYear + 1, 1, 1)));
    benchmark::DoNotOptimize(e.sum(day, day.addDays(1)));
    benchmark::DoNotOptimize(e.sum(QDate(kYear, 5, 1), QDate(kYear, 6, 1)));
    benchmark::DoNotOptimize(e.sum(QDate(kYear, 1, 1), QDate(kYear + 1, 1, 1)));
    for (int d = 1; d <= 31; ++d)
        benchmark::DoNotOptimize(e.sum(QDate(kYear, 5, d), QDate(kYear, 5, d).addDays(1)));
    for (int m = 1; m <= 12; ++m)
        benchmark::DoNotOptimize(e.sum(QDate(kYear, m, 1), QDate(kYear, m, 1).addMonths(1)));
    for (int y = 0; y < BenchData::kYears; ++y)
        benchmark::DoNotOptimize(e.sum(QDate(BenchData::kFirstYear + y, 1, 1), QDate(BenchData::kFirstYear + y + 1, 1, 1)));
}

template<typename Engine>
void BM_YearList(benchmark::State &state)
{
    // The engine, and with it the database open and key, is created outside the timed loop, so
    // only the queries are measured.
    Engine e;
    for (auto _ : state)
        benchmark::DoNotOptimize(e.list(QDate(kYear, 1, 1), QDate(kYear + 1, 1, 1)));
}

template<typename Engine>
void BM_DaySums31(benchmark::State &state)
{
    Engine e;
    for (auto _ : state) {
        for (int d = 1; d <= 31; ++d)
            benchmark::DoNotOptimize(e.sum(QDate(kYear, 5, d), QDate(kYear, 5, d).addDays(1)));
    }
}

template<typename Engine>
void BM_MonthSums12(benchmark::State &state)
{
    Engine e;
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m)
            benchmark::DoNotOptimize(e.sum(QDate(kYear, m, 1), QDate(kYear, m, 1).addMonths(1)));
    }
}

template<typename Engine>
void BM_YearlySums(benchmark::State &state)
{
    Engine e;
    for (auto _ : state) {
        for (int y = 0; y < BenchData::kYears; ++y)
            benchmark::DoNotOptimize(
                e.sum(QDate(BenchData::kFirstYear + y, 1, 1), QDate(BenchData::kFirstYear + y + 1, 1, 1)));
    }
}

template<typename Engine>
void BM_WholePage(benchmark::State &state)
{
    Engine e;
    for (auto _ : state)
        pageQueries(e);
}

template<typename Engine>
void BM_SingleRowSave(benchmark::State &state)
{
    Engine e;
    // Each save gets its own index so the dates vary; rows are never deleted, so the table grows
    // by one row per iteration.
    int i = 0;
    for (auto _ : state)
        e.save(i++);
}

} // namespace

BENCHMARK(BM_YearList<Bare>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearList<Ours>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaySums31<Bare>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaySums31<Ours>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthSums12<Bare>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthSums12<Ours>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlySums<Bare>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlySums<Ours>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePage<Bare>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePage<Ours>)->Unit(benchmark::kMillisecond);
// A fixed iteration count bounds how many rows each save benchmark adds.
BENCHMARK(BM_SingleRowSave<Bare>)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_SingleRowSave<Ours>)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The library's own main is used here, and no Qt application object is created.
BENCHMARK_MAIN();

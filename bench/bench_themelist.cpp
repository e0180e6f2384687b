// The picture diary's theme list with 5,000 themes: LoadThemeList (the select, the
// display text of every row and the count) through our storage layer, and the page's
// LoadThemeList with its grid; printed next to the bare SQLCipher C API running the
// same select and count and reading every column. Also a click on a theme, which must
// stay instant: it only asks, records the choice and starts the load timers.

#include "base/clock.h"
#include "base/installation.h"
#include "base/services.h"
#include "bench/baresqlite.h"
#include "bench/benchdatabase.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "diary/themelist.h"
#include "diary/ui/diarypage.h"
#include "storage/database.h"
#include "storage/datamodule.h"
#include "storage/programlayout.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kThemes = 5000;
const QDate kToday(2024, 6, 1);
const ThemeListChoices kEveryTheme{QStringLiteral("按日期降序"), QStringLiteral("按分类升序"), QStringLiteral("全部")};

// 5,000 themes over ten years in eight categories, half of them with a time of day.
QString databasePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        SetProgramFolderForTesting(dir.path());
        return BenchDatabase::create(dir.path(), [](Database &db) {
            QRandomGenerator random(7);
            const QStringList categories{QStringLiteral("出游"), QStringLiteral("生日"), QStringLiteral("节日"),
                                         QStringLiteral("家里"), QStringLiteral("学校"), QStringLiteral("朋友"),
                                         QStringLiteral("第一次"), QString()};
            const QDate first(2015, 1, 1);
            const int days = int(first.daysTo(kToday));
            Statement insert(db.handle(), QStringLiteral("insert into tupianriji (title, datee, leibie, tupianDir, "
                                                         "shipinDir, rijiName, tupianFlag, shipinFlag, rijiFlag) "
                                                         "values (?, ?, ?, ?, '', '', ?, 0, ?)"));
            for (int i = 0; i < kThemes; ++i) {
                const QDateTime when(first.addDays(random.bounded(days)), i % 2 ? QTime(14, 30) : QTime(0, 0));
                insert.reset();
                insert.bindAll({QStringLiteral("宝宝的第%1个主题：公园里玩").arg(i), when, categories.at(i % categories.size()),
                                i % 3 ? QStringLiteral("20240101%1").arg(100000 + i) : QString(), i % 3 ? 1 : 0, i % 5 ? 0 : 1});
                insert.step();
            }
        });
    }();
    return path;
}

struct Shared : PageBenchContext
{
    Shared()
        : PageBenchContext(QDateTime(kToday, QTime(10, 0)))
    {
        openDatabase(databasePath(), BenchDatabase::key());
        dm.WriteSetting(QStringLiteral("trComboBox3"), QStringLiteral("全部"));
    }
    static Shared &get()
    {
        static Shared shared;
        return shared;
    }
};

// --- the bare C API -------------------------------------------------------------------

class Bare
{
public:
    // The same select and count, every cell read as text.
    int load()
    {
        const int rows = BareStatement(m_db, ThemeListSql(kEveryTheme, kToday.year()).sql).readEveryCell();
        BareStatement count(m_db, "select count(id) as c from tupianriji");
        benchmark::DoNotOptimize(count.number());
        return rows;
    }

private:
    BareDatabase m_db{databasePath(), BenchDatabase::key()};
};

// --- benchmarks -------------------------------------------------------------------------

void BM_BareSql(benchmark::State &state)
{
    Shared::get();
    Bare bare;
    int rows = 0;
    for (auto _ : state)
        rows = bare.load();
    state.counters["rows"] = rows;
}

// Our LoadThemeList without widgets: the dataset with every row's display text, the count.
void BM_LoadThemeList(benchmark::State &state)
{
    Shared &s = Shared::get();
    for (auto _ : state) {
        OpenThemeList(s.dm, ThemeListSql(kEveryTheme, kToday.year()));
        benchmark::DoNotOptimize(ThemeCountText(s.dm.ADOQtupianrji.recordCount(), CountAllThemes(s.dm.ADOQcom)));
    }
    state.counters["rows"] = s.dm.ADOQtupianrji.recordCount();
}

// The page's LoadThemeList: the same, with the grid taking the new rows.
void BM_PageLoadThemeList(benchmark::State &state)
{
    Shared &s = Shared::get();
    DiaryPage page(s.context, s.shell, &s.shell.host);
    page.pageShown();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.LoadThemeList();
        QCoreApplication::processEvents(); // the grid's deferred layout
    }
    state.counters["rows"] = s.dm.ADOQtupianrji.recordCount();
}

// A click on a theme: it asks nothing here, records the choice and starts three timers.
void BM_ThemeClick(benchmark::State &state)
{
    Shared &s = Shared::get();
    DiaryPage page(s.context, s.shell, &s.shell.host);
    page.pageShown();
    DataGrid *grid = page.grid();
    const int shows = s.dm.ADOQtupianrji.fieldIndex(QStringLiteral("shows"));
    int n = 0;
    for (auto _ : state) {
        const QModelIndex index = grid->model()->index((n++ * 37) % kThemes, shows);
        Q_EMIT grid->clicked(index);
    }
}

} // namespace

BENCHMARK(BM_BareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThemeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLoadThemeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeClick)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

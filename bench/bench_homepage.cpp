// The home page after the login with five years of a family's data: five babies, 20,000
// theme pictures (1,000 themes of 20), 1,800 daily photos, 2,000 sayings. Figures: the
// time from the login to the page drawn, next to the bare cost of its queries; and the
// longest stall of the event loop while the thumbnails of 那年今天 arrive, next to a plain
// loop reading the same pictures small on one thread.

#include "bench/benchdatabase.h"
#include "bench/baresqlite.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "bench/syntheticphoto.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnails.h"
#include "home/babysummary.h"
#include "home/memories.h"
#include "home/ui/homepage.h"
#include "home/ui/memorystrip.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace {

constexpr int kBabies = 5;
constexpr int kThemes = 1000;
constexpr int kPicturesPerTheme = 20;
constexpr int kDailyPhotos = 1800;
constexpr int kSayings = 2000;
// The heartbeat interval of BM_ThumbnailsArrive; a gap of about this size between ticks means the
// loop did not stall.
constexpr int kHeartbeatMs = 2;
const QDate kToday(2026, 12, 16);
// Five years before today, 2021-12-16; from it to kToday is 1826 days (2024 has a leap day).
const QDate kFirstDay = kToday.addYears(-5);

QDate spread(int i, int count)
{
    // Spaces item i of count evenly from kFirstDay towards kToday with integer division: i = 500
    // of 1000 gives 500 * 1826 / 1000 = 913 days after kFirstDay.
    return kFirstDay.addDays(qint64(i) * kFirstDay.daysTo(kToday) / count);
}

// Themes fall on every 1.8th day; each is dated on today's day of some earlier year too.
QDate themeDay(int i)
{
    // Themes 0 to 4 fall on 16 December of 2025 down to 2021, one per earlier year.
    return i < 5 ? QDate(kToday.year() - 1 - i, kToday.month(), kToday.day()) : spread(i, kThemes);
}

// Fills the tables the page reads, through the BenchDatabase::create callback.
void fillRows(Database &db)
{
    for (int b = 1; b <= kBabies; ++b) {
        db.exec(QStringLiteral("insert into bb (xingming) values (?)"), {QStringLiteral("宝宝%1").arg(b)});
        db.exec(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?), (?, '性别', ?)"),
                {b, QStringLiteral("%1-0%2-1%2 08:00:00").arg(2019 + b % 3).arg(b), b, b % 2 ? QStringLiteral("男") : QStringLiteral("女")});
        // Sixty monthly heights and weights cover the five years.
        for (int m = 0; m < 60; ++m) {
            const QDate day = kFirstDay.addMonths(m);
            db.exec(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, ?)"), {b, day, 60.0 + m});
            db.exec(QStringLiteral("insert into tizhongjilu (xmid, datee, tizhong) values (?, ?, ?)"), {b, day, 6.0 + m * 0.2});
        }
        // f * 7 + b reaches at most 29 * 7 + 5 = 208, so every first stays inside the 240 steps
        // and before kToday.
        for (int f = 0; f < 30; ++f)
            db.exec(QStringLiteral("insert into diyici (xmid, datee, neirong) values (?, ?, ?)"),
                    {b, spread(f * 7 + b, 240), QStringLiteral("第一次%1").arg(f)});
    }
    for (int i = 0; i < kDailyPhotos; ++i) {
        // i / kBabies steps through 360 days with one photo per baby each; writePictures builds
        // the same names, so each row has its file.
        const QDate day = spread(i / kBabies, kDailyPhotos / kBabies);
        db.exec(QStringLiteral("insert into onepic (xmid, datee, fn) values (?, ?, ?)"),
                {i % kBabies + 1, day, QStringLiteral("%1_%2.jpg").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i % kBabies)});
    }
    // Each saying gets its own day and the babies take turns.
    for (int i = 0; i < kSayings; ++i)
        db.exec(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)"),
                {i % kBabies + 1, spread(i, kSayings), QStringLiteral("童言第%1句").arg(i)});
    // tupianDir t<n> names the folder writePictures fills with that theme's 20 pictures.
    for (int t = 0; t < kThemes; ++t)
        db.exec(QStringLiteral("insert into tupianriji (title, datee, tupianDir, tupianFlag, rijiName, rijiFlag) "
                               "values (?, ?, ?, 1, ?, 1)"),
                {QStringLiteral("主题%1").arg(t), QDateTime(themeDay(t), QTime(0, 0)), QStringLiteral("t%1").arg(t),
                 QStringLiteral("t%1.rtf").arg(t)});
}

// Every picture is a name of one 12-megapixel photo (hard links): 20,000 names without
// 20,000 photos' worth of disk.
void writePictures(const QString &folder)
{
    const QString photo = folder + QStringLiteral("/photo.jpg");
    // One synthetic 4000x3000 photo with seed 7 backs every name.
    SyntheticPhoto(QSize(4000, 3000), 7).save(photo, "JPG", 90);
    auto link = [&photo](const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        // POSIX link fails on an existing path, so this needs a fresh folder; each run gets a new
        // QTemporaryDir.
        if (::link(photo.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0)
            qFatal("cannot link %s", qPrintable(path));
    };
    for (int t = 0; t < kThemes; ++t) {
        for (int p = 0; p < kPicturesPerTheme; ++p)
            link(Media::picsRoot() + QStringLiteral("t%1/%2.jpg").arg(t).arg(p, 2, 10, QLatin1Char('0')));
    }
    for (int i = 0; i < kDailyPhotos; ++i) {
        const QDate day = spread(i / kBabies, kDailyPhotos / kBabies);
        // Same day and baby formula as fillRows, so the names match the onepic rows.
        link(Media::onePicRoot() + QStringLiteral("%1_%2.jpg").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i % kBabies));
    }
}

struct Family
{
    QTemporaryDir dir;
    QString path;
    PageBenchContext bench{QDateTime(kToday, QTime(9, 0))};

    Family()
    {
        // Set first, before any folder, database or picture is created.
        SetProgramFolderForTesting(dir.path());
        QString error;
        Media::ensureTopFolders(&error);
        path = BenchDatabase::create(dir.path(), fillRows);
        writePictures(dir.path());
        // Opened only after the pictures exist, so the page finds its files.
        bench.openDatabase(path, BenchDatabase::key());
    }
    static Family &get()
    {
        static Family family;
        return family;
    }
};

// The statements one showing of the page runs, on the bare API.
void runBareQueries(sqlite3 *db)
{
    // A fixed 30-day window used for every date range below.
    const QString from = QStringLiteral("2021-12-09"), to = QStringLiteral("2022-01-08");
    BareStatement babies(db, "select id, xingming from bb order by id");
    while (babies.next()) {
        const int b = babies.intAt(0);
        // The xinxi statement is listed twice, so it runs twice for each baby.
        for (const char *sql : {"select mingcheng, neirong from xinxi where xmid = ? and flag = 0",
                                "select mingcheng, neirong from xinxi where xmid = ? and flag = 0",
                                "select datee, shengao from shengaojilu where xmid = ? order by datee desc, id desc limit 1",
                                "select datee, tizhong from tizhongjilu where xmid = ? order by datee desc, id desc limit 1",
                                "select * from diyici where xmid = ? order by datee, shijian, id",
                                "select id, datee, ymiao from ymiaojlu where xmid = ? order by datee, id",
                                "select min(datee) from onepic where xmid = ?", "select min(datee) from tongrentongyu where xmid = ?",
                                "select min(datee) from diyici where xmid = ?"}) {
            BareStatement s(db, sql);
            s.bind(1, b);
            // Rows are stepped through without being read, so only producing them costs.
            while (s.next()) {
            }
        }
        for (const char *table : {"onepic", "tongrentongyu", "diyici"}) {
            // One statement per table with five or-ed ranges, 11 parameters: the baby, then a
            // from/to pair per range.
            QString sql = QStringLiteral("select * from %1 where xmid = ? and (").arg(QLatin1String(table));
            for (int y = 0; y < 5; ++y)
                sql += QStringLiteral("%1(datee >= ? and datee < ?)").arg(y ? QStringLiteral(" or ") : QString());
            BareStatement s(db, sql + u')');
            s.bind(1, b);
            for (int y = 0; y < 5; ++y)
                s.bind(2 + 2 * y, from).bind(3 + 2 * y, to);
            while (s.next()) {
            }
        }
    }
    // Themes are not per baby, so they are read once after the loop.
    BareStatement themes(db, "select * from tupianriji where datee >= ? and datee < ?");
    themes.bind(1, from).bind(2, to);
    while (themes.next()) {
    }
}

void BM_Bare_PageQueries(benchmark::State &state)
{
    Family &family = Family::get();
    // A connection of its own, opened with the same key the layer uses.
    BareDatabase db(family.path, BenchDatabase::key());
    for (auto _ : state)
        runBareQueries(db);
}

// What the page reads through our layer, without the widgets.
void BM_Reading(benchmark::State &state)
{
    TDM &dm = Family::get().bench.dm;
    // Splits each iteration into summaries and memories; the counters give per-iteration averages
    // in milliseconds.
    QElapsedTimer part;
    double summaries = 0, memories = 0;
    for (auto _ : state) {
        part.start();
        benchmark::DoNotOptimize(ReadBabySummaries(dm, kToday));
        benchmark::DoNotOptimize(RemindersOn(dm, kToday));
        summaries += double(part.nsecsElapsed()) / 1e6;
        part.start();
        benchmark::DoNotOptimize(PickMemories(ReadKeptAround(dm, kToday), kToday));
        memories += double(part.nsecsElapsed()) / 1e6;
    }
    state.counters["summaries_ms"] = summaries / double(state.iterations());
    state.counters["memories_ms"] = memories / double(state.iterations());
}

// The page on screen behind the login window: nothing of the babies read yet.
std::unique_ptr<HomePage> shownPage(Family &family)
{
    // The page is built, shown and its events run before timing, with the records still hidden.
    auto page = std::make_unique<HomePage>(family.bench.context);
    page->resize(1280, 760);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

// From the login (the records shown) until the page is laid out and painted.
void BM_LoginToPageDrawn(benchmark::State &state)
{
    Family &family = Family::get();
    int cards = 0, entries = 0;
    for (auto _ : state) {
        const std::unique_ptr<HomePage> shown = shownPage(family);
        HomePage &page = *shown;
        QElapsedTimer timer;
        timer.start();
        // Showing the records starts the reading; repaint paints at once, so the timed span ends
        // with the page drawn.
        page.setRecordsShown(true);
        page.repaint();
        // Manual time: only setRecordsShown and repaint count, not building the page or waiting
        // below.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        cards = int(page.cards().size());
        entries = page.memories()->list()->count();
        // Waiting here keeps this page's loading from running into the next iteration.
        page.memories()->waitUntilLoaded();
    }
    state.counters["cards"] = cards;
    state.counters["entries_at_once"] = entries;
}

// The thumbnails of 那年今天 arriving (the cache emptied first): the longest gap between
// two heartbeats of the event loop, with up to one heartbeat of sleep in it.
void BM_ThumbnailsArrive(benchmark::State &state)
{
    Family &family = Family::get();
    double longest = 0, filled = 0;
    int thumbnails = 0;
    for (auto _ : state) {
        // Emptying the cache makes every thumbnail be rendered again.
        QDir(ThumbnailCache::defaultFolder()).removeRecursively();
        const std::unique_ptr<HomePage> shown = shownPage(family);
        HomePage &page = *shown;
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        longest = 0;
        QTimer turns;
        // A precise timer keeps the 2 ms heartbeat from being coarsened.
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(kHeartbeatMs);
        // Each tick records the gap since the last one; the largest gap is the reported stall.
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        QEventLoop loop;
        // Quits the loop when the strip reports all thumbnails loaded.
        QObject::connect(page.memories(), &MemoryStrip::loaded, &loop, &QEventLoop::quit);
        page.setRecordsShown(true);
        page.repaint(); // the page drawn is the other benchmark's figure
        // The heartbeat starts after repaint, so drawing the page is not counted as a stall.
        turns.start();
        sinceTurn.restart();
        // Entered only while loading, since the quit comes from the loaded signal.
        if (page.memories()->isLoading())
            loop.exec();
        // Delivers events still queued after loaded.
        QCoreApplication::processEvents();
        filled = double(timer.nsecsElapsed()) / 1e6;
        // Manual time in seconds: the milliseconds to the last thumbnail divided by 1000.
        state.SetIterationTime(filled / 1000);
        thumbnails = page.memories()->list()->count();
    }
    state.counters["thumbnails"] = thumbnails;
    state.counters["longest_stall_ms"] = longest;
}

// The same pictures read small one after another on one thread, without the cache.
void BM_Bare_ThumbnailLoop(benchmark::State &state)
{
    Family &family = Family::get();
    // This page serves only to learn which pictures the strip shows; its loading is awaited before
    // timing.
    HomePage page(family.bench.context);
    page.setRecordsShown(true);
    page.memories()->waitUntilLoaded();
    QStringList paths;
    for (int i = 0; i < page.memories()->list()->count(); ++i) {
        const QString picture = page.memories()->entry(page.memories()->list()->item(i)).picture;
        // Entries without a picture are skipped.
        if (!picture.isEmpty())
            paths.append(picture);
    }
    for (auto _ : state) {
        for (const QString &path : paths)
            benchmark::DoNotOptimize(RenderThumbnail(path));
    }
    state.counters["pictures"] = int(paths.size());
}

} // namespace

// Fixed iteration counts keep the slow picture and page benchmarks short; the two manual-time ones
// report only their timed spans.
BENCHMARK(BM_Bare_PageQueries)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Reading)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoginToPageDrawn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Bare_ThumbnailLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ThumbnailsArrive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

// Thumbnails of a theme's pictures: 100 photos of 4000 × 3000 (JPEG, quality 90) read
// by a plain loop of QImageReader with setScaledSize on one thread (the baseline), by the
// engine with an empty cache (cold: two workers) and from its cache (warm). Then the
// pictures page with a theme of 1,000 photos: how long until its 1,000 entries are
// listed, and the longest time the event loop does not turn while they fill in (cold,
// then warm), with the page shown and painted.

#include "base/installation.h"
#include "base/services.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "bench/syntheticphoto.h"
#include "diary/themes.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnailengine.h"
#include "diary/thumbnails.h"
#include "diary/ui/themepicturespage.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"
#include "widgets/appcontext.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr QSize kPhoto(4000, 3000);
constexpr int kPhotos = 100;
constexpr int kThemeFiles = 1000;
constexpr int kHeartbeatMs = 5;
const QString kFolder = QStringLiteral("20240601100000");

// The program folder: the 100 photos in one theme folder; a second theme folder holds
// 1,000 names for them (hard links, so each is a file of its own to the cache).
struct Photos
{
    QTemporaryDir program;
    QStringList paths;

    Photos()
    {
        SetProgramFolderForTesting(program.path());
        Media::ensureTopFolders(nullptr);
        const QString hundred = Media::picsRoot() + QStringLiteral("hundred/");
        const QString thousand = Media::picsRoot() + kFolder + u'/';
        QDir().mkpath(hundred);
        QDir().mkpath(thousand);
        // Ten different photos, each written ten times: decoding costs the same.
        for (int i = 0; i < kPhotos; ++i) {
            const QString path = hundred + QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'));
            if (i < 10) {
                if (!SyntheticPhoto(kPhoto, quint32(i + 1)).save(path, "JPG", 90))
                    qFatal("cannot write %s", qPrintable(path));
            } else if (!QFile::copy(paths.at(i % 10), path)) {
                qFatal("cannot copy %s", qPrintable(path));
            }
            paths.append(path);
        }
        for (int i = 0; i < kThemeFiles; ++i) {
            const QString link = thousand + QStringLiteral("DSC_%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(paths.at(i % kPhotos)).constData(), QFile::encodeName(link).constData()) != 0)
                qFatal("cannot link %s", qPrintable(link));
        }
    }
    static Photos &get()
    {
        static Photos photos;
        return photos;
    }
};

double g_baselineMs = 0;

// CPU time of the whole process (every thread), in ms.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// How many cores the process kept busy over a wall time: on a machine shared with other
// work, less than the threads asked for, which explains a slower figure.
void reportCores(benchmark::State &state, double cpuMs, double wallMs)
{
    state.counters["cores_used"] = wallMs > 0 ? cpuMs / wallMs : 0;
}

void BM_Baseline_ScaledReaderLoop(benchmark::State &state)
{
    const Photos &photos = Photos::get();
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : photos.paths) {
            QImageReader reader(path);
            reader.setScaledSize(ThumbnailLayoutFor(reader.size()).scaled);
            benchmark::DoNotOptimize(reader.read());
        }
        g_baselineMs = double(timer.nsecsElapsed()) / 1e6;
        cpuMs = processCpuMs() - cpuBefore;
        state.SetIterationTime(g_baselineMs / 1000);
    }
    state.counters["pictures"] = kPhotos;
    state.counters["ms_per_picture"] = g_baselineMs / kPhotos;
    reportCores(state, cpuMs, g_baselineMs);
}

// Requests every photo and turns the event loop until the last cell has been handed out.
double fill(ThumbnailEngine &engine, const QStringList &paths)
{
    QList<ThumbnailEngine::Request> requests;
    for (int i = 0; i < paths.size(); ++i)
        requests.append({paths.at(i), quint64(i)});
    QEventLoop loop;
    QObject::connect(&engine, &ThumbnailEngine::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    engine.newLoad();
    engine.request(requests);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_Engine_ColdFill(benchmark::State &state)
{
    const Photos &photos = Photos::get();
    double ms = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        QTemporaryDir cacheFolder;
        ThumbnailEngine engine;
        engine.setCache(std::make_shared<ThumbnailCache>(cacheFolder.path()));
        const double cpuBefore = processCpuMs();
        ms = fill(engine, photos.paths);
        cpuMs = processCpuMs() - cpuBefore;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms_per_picture"] = ms / kPhotos;
    reportCores(state, cpuMs, ms);
    if (g_baselineMs > 0)
        state.counters["x_baseline"] = ms / g_baselineMs;
}

void BM_Engine_WarmFill(benchmark::State &state)
{
    const Photos &photos = Photos::get();
    QTemporaryDir cacheFolder;
    auto cache = std::make_shared<ThumbnailCache>(cacheFolder.path());
    {
        ThumbnailEngine engine;
        engine.setCache(cache);
        fill(engine, photos.paths);
    }
    double ms = 0;
    for (auto _ : state) {
        ThumbnailEngine engine;
        engine.setCache(cache);
        ms = fill(engine, photos.paths);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms_per_picture"] = ms / kPhotos;
}

// The pictures page over a database with one theme of 1,000 photos.
struct Page : PageBenchContext
{
    ThemeRow theme;

    Page()
        : PageBenchContext(QDateTime(QDate(2024, 6, 1), QTime(10, 0)))
    {
        Photos::get();
        const QString path = ProgramFolder() + QStringLiteral("bbfile50.dat");
        QString error;
        if (!CreateDatabase(path, QStringLiteral("bench-key"), &error))
            qFatal("%s", qPrintable(error));
        openDatabase(path, QStringLiteral("bench-key"));
        theme.id = 1;
        theme.pictureFolder = kFolder;
        theme.hasPictures = true;
        theme.shows = QStringLiteral("海边[出游][2024-06-01]");
    }
    static Page &get()
    {
        static Page page;
        return page;
    }
};

struct FillFigures
{
    double appearMs = 0;
    double fillMs = 0;
    double longestGapMs = 0;
};

// A page window of its own, shown and painted once, as the page is when a theme is clicked.
void showPage(ThemePicturesPage &page)
{
    page.resize(1280, 800);
    page.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Loads the theme into the shown page. The entries have appeared when the event loop
// turns for the first time after the load (the list laid out and painted); then the
// longest gap between two heartbeats while every thumbnail arrives and is painted.
FillFigures loadAndFill(ThemePicturesPage &page, const ThemeRow &theme)
{
    FillFigures figures;
    QElapsedTimer timer;
    timer.start();
    page.loadTheme(theme);
    if (page.list()->count() != kThemeFiles)
        qFatal("listed %d entries", int(page.list()->count()));

    QElapsedTimer sinceTurn;
    sinceTurn.start();
    // A heartbeat rather than a timer of 0 ms: a loop that spins would take a core from
    // the workers. A gap includes up to one interval of sleeping.
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(kHeartbeatMs);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (figures.appearMs == 0)
            figures.appearMs = double(timer.nsecsElapsed()) / 1e6;
        figures.longestGapMs = std::max(figures.longestGapMs, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    });
    QEventLoop loop;
    QObject::connect(&page.thumbnails(), &ThumbnailEngine::loadFinished, &loop, &QEventLoop::quit);
    turns.start();
    loop.exec();
    QCoreApplication::processEvents(); // the last paint
    figures.fillMs = double(timer.nsecsElapsed()) / 1e6;
    return figures;
}

void report(benchmark::State &state, const FillFigures &f)
{
    state.counters["entries"] = kThemeFiles;
    state.counters["entries_appear_ms"] = f.appearMs;
    state.counters["longest_gap_ms"] = f.longestGapMs;
}

// Cold: the cache folder emptied first; warm: what the cold run left there.
void pageFill(benchmark::State &state, bool cold)
{
    Page &p = Page::get();
    if (cold)
        QDir(ThumbnailCache::defaultFolder()).removeRecursively();
    FillFigures figures;
    for (auto _ : state) {
        ThemePicturesPage page(p.context, p.shell);
        showPage(page);
        figures = loadAndFill(page, p.theme);
        state.SetIterationTime(figures.fillMs / 1000);
    }
    report(state, figures);
}

void BM_Page_1000Entries_ColdFill(benchmark::State &state)
{
    pageFill(state, true);
}

void BM_Page_1000Entries_WarmFill(benchmark::State &state)
{
    pageFill(state, false);
}

} // namespace

BENCHMARK(BM_Baseline_ScaledReaderLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_Engine_ColdFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_Engine_WarmFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Page_1000Entries_ColdFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Page_1000Entries_WarmFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

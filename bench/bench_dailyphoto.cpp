// The daily photo page with a whole leap year of photos (366, 12 megapixels each) on a
// 1920 × 1080 window: the day strip of "全年" built from a month's strip, a click on a
// day until its photo is on the screen with its transition started, and the slide
// show's step to the next day when that day was read during the hold. Printed next to
// the ways avoided (tabs added to a bar that is shown, the next slide read on the
// user-interface thread) and Qt reading the photo alone.

#include "base/clock.h"
#include "base/installation.h"
#include "base/services.h"
#include "bench/benchdatabase.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "bench/syntheticphoto.h"
#include "dailyphoto/ui/dailyphotopage.h"
#include "storage/database.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"
#include "storage/programlayout.h"
#include "tests/support/faketimeline.h"
#include "widgets/appcontext.h"
#include "widgets/picturedecoder.h"
#include "widgets/transitionview.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kYear = 2024; // a leap year: 366 days
constexpr int kDistinctPhotos = 4;
constexpr QSize k12MP(4000, 3000);
constexpr QSize kWindow(1920, 1080);
constexpr int kWholeYearTab = 12;

QString photoName(int n)
{
    return QStringLiteral("photo_%1.jpg").arg(n % kDistinctPhotos);
}

// A program folder with one baby who has a photo on every day of the year; the rows
// share four 12-megapixel JPEGs (quality 90) by name.
QString databasePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        SetProgramFolderForTesting(dir.path());
        QString error;
        if (!Media::ensureTopFolders(&error))
            qFatal("%s", qPrintable(error));
        for (int n = 0; n < kDistinctPhotos; ++n) {
            if (!SyntheticPhoto(k12MP, quint32(n + 1)).save(Media::onePicRoot() + photoName(n), "JPG", 90))
                qFatal("cannot write the test photos");
        }
        return BenchDatabase::create(dir.path(), [](Database &db) {
            db.exec(QStringLiteral("insert into bb (xingming) values ('小明')"));
            Statement insert(db.handle(), QStringLiteral("insert into onepic (datee, xmid, fn) values (?, 1, ?)"));
            const QDate first(kYear, 1, 1);
            for (int day = 0; day < first.daysInYear(); ++day) {
                insert.reset();
                insert.bindAll({first.addDays(day), photoName(day)});
                insert.step();
            }
        });
    }();
    return path;
}

struct Shared : PageBenchContext
{
    Shared()
        : PageBenchContext(QDateTime(QDate(kYear, 6, 15), QTime(10, 0)))
    {
        openDatabase(databasePath(), BenchDatabase::key());
    }
    static Shared &get()
    {
        static Shared shared;
        return shared;
    }
};

// The page shown in a 1920 × 1080 window, its transition over.
struct ShownPage
{
    QWidget window;
    DailyPhotoPage page;

    explicit ShownPage(Shared &s)
        : page(s.context, s.shell, &window)
    {
        window.resize(kWindow);
        page.resize(kWindow);
        window.show();
        page.pageShown();
        QCoreApplication::processEvents();
        page.pictureArea()->stop();
    }
    // A month tab chosen as a click would choose it, and its strip built.
    void chooseMonthTab(int index)
    {
        {
            const QSignalBlocker block(page.monthTabs());
            page.monthTabs()->setCurrentIndex(index);
        }
        page.LoadDayStrip(QDate());
        QCoreApplication::processEvents(); // the strip laid out and painted
    }
};

// --- the day strip ------------------------------------------------------------------

// "全年" after a month: 335 tabs added to the 31 reused, laid out and painted.
void BM_DayStripWholeYear(benchmark::State &state)
{
    ShownPage shown(Shared::get());
    for (auto _ : state) {
        state.PauseTiming();
        shown.chooseMonthTab(0);
        state.ResumeTiming();
        shown.chooseMonthTab(kWholeYearTab);
    }
    state.counters["tabs"] = shown.page.dayStrip()->count();
}

// The way avoided: the same reuse of a month's 31 tabs done on a tab bar that is shown,
// where every tab added and every caption set lays out all the tabs again.
void BM_DayStripOnAShownBar(benchmark::State &state)
{
    QTabBar bar;
    bar.setUsesScrollButtons(true);
    bar.resize(kWindow.width(), 30);
    bar.show();
    const QDate first(kYear, 1, 1);
    for (auto _ : state) {
        state.PauseTiming();
        while (bar.count() > 31)
            bar.removeTab(bar.count() - 1);
        while (bar.count() < 31)
            bar.addTab(QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        while (bar.count() < first.daysInYear())
            bar.addTab(QString());
        for (int day = 0; day < first.daysInYear(); ++day) {
            bar.setTabText(day, first.addDays(day).toString(QStringLiteral("yyyy-MM-dd")));
            bar.setTabData(day, first.addDays(day));
        }
        QCoreApplication::processEvents();
    }
}

// --- a click on a day ---------------------------------------------------------------

// From the click on a day tab until its photo is decoded, composed on the screen and its
// transition's first frame painted.
void BM_ClickDayToTransition(benchmark::State &state)
{
    ShownPage shown(Shared::get());
    shown.chooseMonthTab(kWholeYearTab);
    QTabBar *days = shown.page.dayStrip();
    TransitionView *view = shown.page.pictureArea();
    int next = 1;
    for (auto _ : state) {
        QTest::mouseClick(days, Qt::LeftButton, {}, days->tabRect(next).center());
        if (!view->isRunning())
            state.SkipWithError("no transition started");
        view->repaint();
        state.PauseTiming();
        view->stop();
        next = 1 - next; // two neighbouring days of two different photos
        state.ResumeTiming();
    }
}

// Qt reading the same photo to fit the window, and nothing else.
void BM_ReadPhotoBare(benchmark::State &state)
{
    Shared::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPicture(Media::onePicRoot() + photoName(1), kWindow));
}

// --- the slide show -----------------------------------------------------------------

// The slide show's step on the user-interface thread when the next day was read on the
// worker during the hold: the tab moves on and the prepared photo comes in.
void BM_SlideShowStepPrepared(benchmark::State &state)
{
    FakeTimeline timeline; // the hold and the transitions without waiting
    ShownPage shown(Shared::get());
    shown.chooseMonthTab(kWholeYearTab);
    QAction *play = shown.page.menu()->findChild<QAction *>(QStringLiteral("N31"));
    play->trigger();
    TransitionView *view = shown.page.pictureArea();
    // Each hold runs from the show's start or from the end of the transition before.
    qint64 holdFrom = timeline.now();
    QObject::connect(view, &TransitionView::transitionFinished, [&] { holdFrom = timeline.now(); });
    for (auto _ : state) {
        state.PauseTiming();
        shown.page.decoder()->waitForIdle();
        timeline.advance(holdFrom + DailyPhotoPage::kHoldMs - 1 - timeline.now());
        state.ResumeTiming();
        timeline.advance(1);
        if (!view->isRunning())
            state.SkipWithError("the next slide did not start");
        view->repaint();
        state.PauseTiming();
        timeline.advance(TransitionView::kDurationMs + TransitionView::kFrameIntervalMs);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_DayStripWholeYear)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DayStripOnAShownBar)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClickDayToTransition)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReadPhotoBare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SlideShowStepPrepared)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

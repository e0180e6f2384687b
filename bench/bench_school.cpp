// The school page: a record with five photographed award certificates (12 megapixels
// each). How long the page takes to show the record's text, how long until the five
// award slots show their pictures, and the longest time the user-interface thread is
// busy between two turns of its event loop while they fill; next to the way avoided,
// reading the five pictures on the user-interface thread, and to going back to a record
// whose pictures were read before.

#include "base/clock.h"
#include "bench/guibenchmain.h"
#include "bench/pagebench.h"
#include "bench/syntheticphoto.h"
#include "school/awardpictureloader.h"
#include "school/awards.h"
#include "school/schoolrecords.h"
#include "school/ui/awardbar.h"
#include "school/ui/awardslot.h"
#include "school/ui/schoolpage.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"
#include "widgets/appcontext.h"
#include "widgets/clickpanel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

constexpr QSize k12MP(4000, 3000);
const QString kKey = QStringLiteral("bench-key");

// A program folder with one baby, one school, an empty first grade and a second grade
// whose record has all its texts and five award pictures.
// The folder comes first so that it outlives the data module open on it.
struct ProgramFolderHolder
{
    QTemporaryDir dir;
};

struct Shared : ProgramFolderHolder, PageBenchContext
{
    QStringList pictures;

    Shared()
        : PageBenchContext(QDateTime(QDate(2024, 6, 1), QTime(10, 0)))
    {
        SetProgramFolderForTesting(dir.path());
        QString error;
        const QString path = dir.filePath(QStringLiteral("bbfile50.dat"));
        if (!Media::ensureTopFolders(&error) || !CreateDatabase(path, kKey, &error))
            qFatal("%s", qPrintable(error));
        openDatabase(path, kKey);
        dm.RunSql(QStringLiteral("insert into bb (xingming) values (?)"), {QStringLiteral("小明")});
        const int baby = int(dm.db().lastInsertId());
        School school;
        school.name = QStringLiteral("实验小学");
        school.gradeCount = 6;
        for (int k = 1; k <= kMaxGrades; ++k)
            school.gradeCaptions[k - 1] = DefaultGradeCaption(k);
        const int id = AddSchool(dm, baby, school);
        GradeRecord record;
        record.position = QStringLiteral("班长");
        for (int k = 0; k < kCourses; ++k) {
            record.courses[k] = QStringLiteral("课程%1").arg(k + 1);
            record.scores[k] = QString::number(90 + k % 10);
        }
        for (int k = 0; k < kEvents; ++k)
            record.events[k] = QStringLiteral("第%1件大事").arg(k + 1);
        SaveGradeRecord(dm, {id, 2, 1}, record);
        for (int k = 1; k <= kAwards; ++k) {
            const QString name = QStringLiteral("2024060110000%1.jpg").arg(k);
            const QString file = QDir(Media::imagesDir()).filePath(name);
            if (!SyntheticPhoto(k12MP, quint32(k)).save(file, "JPG", 90))
                qFatal("cannot write the test photo");
            pictures.append(file);
            WriteAward(dm, {id, 2, 1}, k, AwardValue(QStringLiteral("奖状%1").arg(k), name));
        }
    }
    static Shared &get()
    {
        static Shared shared;
        return shared;
    }
};

// The page on its first grade, as the user finds it; a new one has read no pictures yet.
std::unique_ptr<SchoolPage> shownPage()
{
    Shared &s = Shared::get();
    auto page = std::make_unique<SchoolPage>(s.context, s.shell, &s.shell.host);
    page->resize(1100, 750);
    page->pageShown();
    return page;
}

bool allFilled(const SchoolPage &page)
{
    for (int k = 1; k <= kAwards; ++k) {
        if (!page.awardBar()->slot(k)->showsAwardPicture())
            return false;
    }
    return true;
}

struct FillFigures
{
    double textMs = 0;
    double filledMs = 0;
    double longestStallMs = 0; // wall time between two turns of the event loop
    double longestBusyMs = 0;  // the user-interface thread's own CPU time in that gap

    FillFigures &operator+=(const FillFigures &other)
    {
        textMs += other.textMs;
        filledMs += other.filledMs;
        longestStallMs += other.longestStallMs;
        longestBusyMs += other.longestBusyMs;
        return *this;
    }
};

// CPU time of the calling thread: what it did itself, without the time other threads
// and processes had the processor.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Clicks the second grade from inside the event loop and runs the loop until the five
// slots show their pictures, timing every gap between two turns of the loop.
FillFigures clickAndFill(SchoolPage &page)
{
    FillFigures figures;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    double lastCpu = 0;
    // A one-millisecond probe: an interval of 0 would keep this thread spinning and take
    // a processor from the workers reading the pictures.
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        figures.longestStallMs = std::max(figures.longestStallMs, (now - lastTurn) / 1e6);
        figures.longestBusyMs = std::max(figures.longestBusyMs, cpu - lastCpu);
        lastTurn = now;
        lastCpu = cpu;
        if (allFilled(page)) {
            figures.filledMs = now / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        lastCpu = threadCpuMs();
        Q_EMIT page.gradeEntry(2)->clicked();
        figures.textMs = clock.nsecsElapsed() / 1e6;
        lastTurn = 0;
        turns.start();
    });
    loop.exec();
    return figures;
}

void report(benchmark::State &state, const FillFigures &sum, int runs)
{
    state.counters["text_ms"] = sum.textMs / runs;
    state.counters["filled_ms"] = sum.filledMs / runs;
    state.counters["longest_stall_ms"] = sum.longestStallMs / runs;
    state.counters["longest_busy_ms"] = sum.longestBusyMs / runs;
}

// A record opened for the first time: the text at once, the pictures as they are read.
void BM_RecordWithFiveAwards(benchmark::State &state)
{
    FillFigures sum;
    FillFigures worst;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = shownPage();
        state.ResumeTiming();
        const FillFigures f = clickAndFill(*page);
        state.SetIterationTime(f.filledMs / 1000);
        sum += f;
        worst.filledMs = std::max(worst.filledMs, f.filledMs);
        worst.longestStallMs = std::max(worst.longestStallMs, f.longestStallMs);
        ++runs;
        state.PauseTiming();
        page->awardBar()->loader().waitForIdle();
        page.reset();
        state.ResumeTiming();
    }
    report(state, sum, runs);
    state.counters["worst_filled_ms"] = worst.filledMs;
    state.counters["worst_stall_ms"] = worst.longestStallMs;
}

// Back to a record whose pictures were read before: all of it at once.
void BM_RecordWithFiveAwardsAgain(benchmark::State &state)
{
    auto page = shownPage();
    clickAndFill(*page);
    FillFigures sum;
    int runs = 0;
    for (auto _ : state) {
        Q_EMIT page->gradeEntry(1)->clicked();
        const FillFigures f = clickAndFill(*page);
        state.SetIterationTime(f.filledMs / 1000);
        sum += f;
        ++runs;
    }
    report(state, sum, runs);
}

// The way avoided: the five pictures read one after the other on the user-interface
// thread, which then answers nothing for the whole time.
void BM_FiveAwardsReadOnTheUiThread(benchmark::State &state)
{
    const QStringList &pictures = Shared::get().pictures;
    for (auto _ : state) {
        for (const QString &path : pictures)
            benchmark::DoNotOptimize(ReadAwardPicture(path, kAwardSlotSize));
    }
    qint64 bytes = 0;
    for (const QString &path : pictures)
        bytes += QFileInfo(path).size();
    state.counters["file_mb"] = bytes / 1e6 / pictures.size();
}

} // namespace

BENCHMARK(BM_RecordWithFiveAwards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_RecordWithFiveAwardsAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FiveAwardsReadOnTheUiThread)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

// The picture viewer and the slide show: transition frames at 1920×1080, opening a
// 24-megapixel photo fitted, a zoom step, memory at 500 %, and where the next slide is
// read. Each figure is printed next to the cost of the way we avoid (a scaled copy, the
// full picture drawn on every frame, reading on the user-interface thread).

#include "base/services.h"
#include "bench/syntheticphoto.h"
#include "widgets/viewers/tform19.h"
#include "storage/picturereader.h"
#include "tests/support/peakmemory.h"
#include "widgets/imagebox.h"
#include "widgets/transitionview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr QSize kScreen(1920, 1080);
constexpr QSize k24MP(6000, 4000);

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The 24-megapixel JPEG (quality 90), written once per run.
const QString &photo24()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("IMG_0001.jpg"));
        if (!SyntheticPhoto(k24MP, 1).save(file, "JPG", 90))
            qFatal("cannot write the test photo");
        return file;
    }();
    return path;
}

// A screen composed as the transition view composes it: the picture fitted in its frame.
QImage screenOf(const QImage &picture)
{
    QImage screen(kScreen, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter p(&screen);
    const QSize fitted = FittedSize(picture.size(), kScreen - QSize(4, 4));
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(screen.rect().center());
    p.fillRect(target.adjusted(-2, -2, 2, 2), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(target), picture);
    return screen;
}


// --- Transition frames -------------------------------------------------------------

void BM_TransitionFrame(benchmark::State &state)
{
    const auto effect = TransitionCycle::effectAt(int(state.range(0)));
    static const QImage from = screenOf(SyntheticPhoto(QSize(1600, 1200), 2));
    static const QImage to = screenOf(SyntheticPhoto(QSize(1920, 1280), 3));
    QImage target(kScreen, QImage::Format_RGB32);
    int frame = 0;
    for (auto _ : state) {
        QPainter p(&target);
        PaintTransition(p, target.rect(), from, to, effect, (frame++ % 21 + 1) / 22.0);
    }
    state.SetLabel(QStringLiteral("effect %1").arg(int(effect)).toStdString());
}

// The way avoided: the decoded photo scaled into the revealed part on every frame.
void BM_TransitionFrameFromFullPhoto(benchmark::State &state)
{
    static const QImage full = ReadPicture(photo24(), QSize());
    QImage target(kScreen, QImage::Format_RGB32);
    const QSize fitted = FittedSize(full.size(), kScreen);
    int frame = 0;
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal progress = (frame++ % 21 + 1) / 22.0;
        p.setClipRect(QRect(0, 0, int(kScreen.width() * progress), kScreen.height()));
        p.drawImage(QRect(QPoint(0, 0), fitted), full);
    }
}

// --- The viewer -------------------------------------------------------------------

struct ShownBox
{
    ImageBox box;
    ShownBox()
    {
        box.resize(kScreen.width(), kScreen.height() - 25);
        box.show();
        QCoreApplication::processEvents();
    }
};

void BM_OpenPhotoFitted(benchmark::State &state)
{
    qint64 reading = 0;
    qint64 painting = 0;
    qint64 sharpening = 0;
    photo24(); // written before the clock runs
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownBox>();
        state.ResumeTiming();
        QElapsedTimer step;
        step.start();
        shown->box.loadFile(photo24());
        shown->box.waitForPicture(); // read on a worker, at the screen's size
        reading += step.restart();
        shown->box.viewport()->repaint();
        painting += step.elapsed();
        state.PauseTiming();
        // Not part of opening: the full-size reading for zooming in, on a worker thread.
        step.restart();
        shown->box.finishReading();
        sharpening += step.elapsed();
        shown.reset();
        state.ResumeTiming();
    }
    state.counters["read_ms"] = double(reading) / double(state.iterations());
    state.counters["first_paint_ms"] = double(painting) / double(state.iterations());
    state.counters["full_size_later_ms"] = double(sharpening) / double(state.iterations());
}

// Bare cost: Qt reading the same file at full size, nothing shown.
void BM_ReadPhotoBare(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(photo24()));
}

void BM_ZoomStep(benchmark::State &state)
{
    ShownBox shown;
    shown.box.loadFile(photo24());
    shown.box.finishReading(); // zooming works on the full-size picture
    int percent = 100;
    for (auto _ : state) {
        percent = percent >= 490 ? 20 : percent + 9;
        shown.box.setScalePercent(percent); // as one slider step does
        shown.box.viewport()->repaint();
    }
}

void BM_MemoryAt500(benchmark::State &state)
{
    ShownBox shown;
    shown.box.loadFile(photo24());
    shown.box.finishReading(); // zooming works on the full-size picture
    shown.box.viewport()->repaint();
    const qint64 before = PeakResidentMb();
    for (auto _ : state) {
        shown.box.setScalePercent(500);
        for (int step = 0; step <= 4; ++step) {
            shown.box.horizontalScrollBar()->setValue(shown.box.horizontalScrollBar()->maximum() * step / 4);
            shown.box.verticalScrollBar()->setValue(shown.box.verticalScrollBar()->maximum() * step / 4);
            shown.box.viewport()->repaint();
        }
        shown.box.setFitToWindow(true);
        shown.box.viewport()->repaint();
    }
    state.counters["peak_growth_MB"] = double(PeakResidentMb() - before);
    state.counters["picture_MB"] = double(shown.box.image().sizeInBytes()) / (1024 * 1024);
    state.counters["scaled_copy_MB"] = double(k24MP.width()) * 5 * k24MP.height() * 5 * 4 / (1024 * 1024);
}

// --- Where the next slide is read ---------------------------------------------------------

// Records the time between frames painted while a transition runs.
class FrameGaps : public QObject
{
public:
    explicit FrameGaps(TransitionView *view)
        : m_view(view)
    {
        view->installEventFilter(this);
        m_clock.start();
        // From the start of a transition to its first frame counts too.
        connect(view, &TransitionView::transitionStarted, this, [this] { m_last = m_clock.nsecsElapsed(); });
    }
    qint64 longest() const { return m_longest; }
    int frames() const { return m_frames; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_view->isRunning())
            return false;
        const qint64 now = m_clock.nsecsElapsed();
        if (m_last >= 0)
            m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_frames;
        return false;
    }

private:
    TransitionView *m_view;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
    int m_frames = 0;
};

void runUntilTransitions(TransitionView *view, int count)
{
    QEventLoop loop;
    int finished = 0;
    QObject::connect(view, &TransitionView::transitionFinished, &loop, [&] {
        if (++finished == count)
            loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The slide show itself: three 24-megapixel photos, each read on the worker while the
// one before is shown.
void BM_SlideShowNextReadOnWorker(benchmark::State &state)
{
    const QStringList paths = {photo24(), photo24(), photo24()};
    struct Silent final : Prompter
    {
        void show(QWidget *, const QString &, Icon) override {}
        bool ask(QWidget *, const QString &, Icon) override { return false; }
    } prompter;
    for (auto _ : state) {
        TForm19 show(prompter);
        auto *view = show.findChild<TransitionView *>(QStringLiteral("PicShow"));
        FrameGaps gaps(view);
        QElapsedTimer wall;
        wall.start();
        show.showSlides(paths, 0);
        runUntilTransitions(view, 3);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        state.counters["longest_frame_gap_ms"] = double(gaps.longest()) / 1e6;
        state.counters["frames"] = gaps.frames();
        show.close();
    }
}

// The way avoided: the next photo read on the user-interface thread as its transition starts.
void BM_SlideShowNextReadOnUiThread(benchmark::State &state)
{
    for (auto _ : state) {
        TransitionView view;
        view.resize(kScreen);
        view.show();
        QCoreApplication::processEvents();
        view.setPicture(ReadPicture(photo24(), view.pictureBound()));
        FrameGaps gaps(&view);
        QObject::connect(&view, &TransitionView::transitionStarted, &view,
                         [&view] { view.setPicture(ReadPicture(photo24(), view.pictureBound())); });
        QObject::connect(&view, &TransitionView::transitionFinished, &view,
                         [&view] { QTimer::singleShot(TForm19::kHoldMs, &view, [&view] { view.run(); }); });
        QElapsedTimer wall;
        wall.start();
        view.run();
        runUntilTransitions(&view, 3);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        state.counters["longest_frame_gap_ms"] = double(gaps.longest()) / 1e6;
        state.counters["frames"] = gaps.frames();
    }
}

} // namespace

BENCHMARK(BM_TransitionFrame)->DenseRange(1, TransitionCycle::kLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitionFrameFromFullPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPhotoFitted)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadPhotoBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_MemoryAt500)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SlideShowNextReadOnWorker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlideShowNextReadOnUiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // A 1920×1080 screen for the offscreen platform, so that the slide show is maximised
    // to the size the figures are about.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString file = config.filePath(QStringLiteral("screens.json"));
        QFile json(file);
        if (json.open(QIODevice::WriteOnly)) {
            json.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            json.close();
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

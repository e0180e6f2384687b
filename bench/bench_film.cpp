// The growth film of a year of daily photos (365 photos of 12 megapixels by default) at
// 1080p, each photo held 0.5 s with 0.3 s transitions: our encoding time against the
// film's playing time, next to the ffmpeg program turning the same frames, written as
// images, into a film with the same settings (libx264 veryfast, crf 21, yuv420p,
// +faststart). The photos are drawn once into a folder under /tmp outside the timing and
// removed at the end. PIPALU_FILM_PHOTOS sets the number of photos (a smaller run on a
// busy machine); PIPALU_FILM_DISTINCT how many different pictures they cycle through.
#include "film/film.h"

#include "syntheticphoto.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr QSize kPhotoSize(4000, 3000); // 12 megapixels

int EnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

FilmSettings YearSettings()
{
    FilmSettings settings;
    settings.frameSize = FilmSettings::fullHd();
    settings.holdSeconds = 0.5;
    settings.transitionSeconds = 0.3;
    return settings;
}

// A year of daily photos as JPEG files; consecutive days never show the same picture.
QList<FilmPhoto> WritePhotos(const QString &folder, int count, int distinct)
{
    QList<QByteArray> encoded;
    for (int i = 0; i < distinct; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SyntheticPhoto(kPhotoSize, quint32(i + 1)).save(&buffer, "JPEG", 90);
        encoded << bytes;
    }
    QList<FilmPhoto> photos;
    const QDate first(2024, 1, 1);
    for (int day = 0; day < count; ++day) {
        const QString path = QStringLiteral("%1/%2.jpg").arg(folder).arg(day, 3, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded[day % distinct]) != encoded[day % distinct].size())
            qFatal("cannot write %s", qPrintable(path));
        photos.append({first.addDays(day), path, first.addDays(day).toString(QStringLiteral("yyyy年M月d日"))});
    }
    return photos;
}

// The frames of the film as images, and the list that tells ffmpeg's concat reader how
// long each one stands.
QString WriteFrames(const QList<FilmPhoto> &photos, const FilmSettings &settings, const QString &folder)
{
    const QString list = folder + QStringLiteral("/frames.txt");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the frame list");
    QTextStream out(&file);
    TransitionCycle cycle;
    QImage previous;
    int number = 0;
    auto write = [&](const QImage &frame, double seconds) {
        const QString name = QStringLiteral("%1/f%2.jpg").arg(folder).arg(number++, 5, 10, QLatin1Char('0'));
        frame.save(name, "JPEG", 95);
        out << "file '" << name << "'\nduration " << QString::number(seconds, 'f', 6) << '\n';
        return name;
    };
    QString last;
    const double frameSeconds = 1.0 / settings.framesPerSecond;
    for (const FilmPhoto &photo : photos) {
        const QImage frame = FilmFrame(QImage(photo.path).scaled(settings.frameSize, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation),
                                       settings.frameSize, photo.caption);
        if (!previous.isNull()) {
            const TransitionEffect effect = cycle.take();
            const int frames = settings.transitionFrames();
            for (int k = 1; k <= frames; ++k) {
                QImage mixed(settings.frameSize, QImage::Format_RGB32);
                QPainter painter(&mixed);
                PaintTransition(painter, mixed.rect(), previous, frame, effect, qreal(k) / (frames + 1));
                painter.end();
                write(mixed, frameSeconds);
            }
        }
        last = write(frame, settings.holdFrames() * frameSeconds);
        previous = frame;
    }
    out << "file '" << last << "'\n"; // the concat reader drops the last duration otherwise
    return list;
}

struct Year
{
    QTemporaryDir dir{QStringLiteral("/tmp/pipalu-bench-film-XXXXXX")};
    QList<FilmPhoto> photos;
};
Year *g_year = nullptr;

void BM_FilmOfAYear(benchmark::State &state)
{
    const FilmSettings settings = YearSettings();
    const double playing = double(settings.frameCount(int(g_year->photos.size()))) / settings.framesPerSecond;
    const QString target = g_year->dir.filePath(QStringLiteral("ours.mp4"));
    double seconds = 0;
    for (auto _ : state) {
        FilmToken token;
        QElapsedTimer timer;
        timer.start();
        const FilmResult result = MakeFilm(g_year->photos, settings, target, token);
        seconds = timer.elapsed() / 1000.0;
        if (result.outcome != FilmResult::Outcome::Written)
            state.SkipWithError(qPrintable(result.error));
    }
    state.counters["photos"] = double(g_year->photos.size());
    state.counters["encode_s"] = seconds;
    state.counters["playing_s"] = playing;
    state.counters["times_faster"] = playing / seconds;
    state.counters["file_MB"] = QFileInfo(target).size() / 1e6;
}

void BM_FfmpegFromFrameImages(benchmark::State &state)
{
    const FilmSettings settings = YearSettings();
    const double playing = double(settings.frameCount(int(g_year->photos.size()))) / settings.framesPerSecond;
    const QString frames = g_year->dir.filePath(QStringLiteral("frames"));
    QDir().mkpath(frames);
    const QString list = WriteFrames(g_year->photos, settings, frames);
    const QString target = g_year->dir.filePath(QStringLiteral("ffmpeg.mp4"));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"), QStringLiteral("-i"), list,
                      QStringLiteral("-vf"), QStringLiteral("fps=30,format=yuv420p"), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                      QStringLiteral("-crf"), QStringLiteral("21"), QStringLiteral("-colorspace"),
                      QStringLiteral("bt709"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), target});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
            state.SkipWithError(ffmpeg.readAllStandardError().constData());
        seconds = timer.elapsed() / 1000.0;
    }
    QDir(frames).removeRecursively();
    state.counters["encode_s"] = seconds;
    state.counters["playing_s"] = playing;
    state.counters["times_faster"] = playing / seconds;
    state.counters["file_MB"] = QFileInfo(target).size() / 1e6;
}

BENCHMARK(BM_FilmOfAYear)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FfmpegFromFrameImages)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the corner text needs fonts
    benchmark::Initialize(&argc, argv);
    Year year;
    const int count = EnvNumber("PIPALU_FILM_PHOTOS", 365);
    const int distinct = std::min(count, EnvNumber("PIPALU_FILM_DISTINCT", 24));
    QElapsedTimer timer;
    timer.start();
    year.photos = WritePhotos(year.dir.path(), count, distinct);
    std::printf("%d photos of %dx%d (%d different pictures) written to %s in %.1f s\n", count, kPhotoSize.width(),
                kPhotoSize.height(), distinct, qPrintable(year.dir.path()), timer.elapsed() / 1000.0);
    g_year = &year;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_year = nullptr;
    return 0;
}

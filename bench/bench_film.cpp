// The growth film of a year of daily photos (365 photos of 12 megapixels by default) at
// 1080p, each photo held 0.5 s with 0.3 s transitions: our encoding time against the
// film's playing time, next to the ffmpeg program turning the same frames, written as
// images, into a film with the same settings (libx264 superfast with mb-tree and a
// lookahead of 10 frames, crf 21, yuv420p, +faststart). The photos are drawn once into
// a folder under /tmp outside the timing and removed at the end. PIPALU_FILM_PHOTOS
// sets the number of photos (a smaller run on a busy machine); PIPALU_FILM_DISTINCT how
// many different pictures they cycle through.
// Next to the speed stand the file's size, the CPU time the encoding took (cpu_s, which
// other work on the machine disturbs less than the wall time) and the picture quality:
// the PSNR (over R, G and B) of a few dozen of the film's frames, holds and transitions,
// decoded by ffmpeg, against the same frames as the film's code draws them.
#include "film/film.h"
#include "storage/picturereader.h"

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

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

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
        const QImage frame = FilmFrame(ReadPicture(photo.path, settings.frameSize), settings.frameSize, photo.caption);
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

// CPU seconds of this process (all its threads) or of the programs it waited for.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct SampleFrame
{
    qint64 number = 0;
    QImage image;
};

QImage PhotoFrame(const FilmPhoto &photo, const FilmSettings &settings)
{
    return FilmFrame(ReadPicture(photo.path, settings.frameSize), settings.frameSize, photo.caption);
}

// About a dozen photos spread over the film: the middle of each one's hold and of the
// transition that leads to it, drawn as the film's code draws them.
QList<SampleFrame> SampleFrames(const QList<FilmPhoto> &photos, const FilmSettings &settings)
{
    const int hold = settings.holdFrames();
    const int change = settings.transitionFrames();
    const qsizetype stride = std::max<qsizetype>(1, photos.size() / 12);
    QList<SampleFrame> samples;
    for (qsizetype i = stride / 2; i < photos.size(); i += stride) {
        const qint64 start = i * qint64(hold + change);
        const QImage frame = PhotoFrame(photos[i], settings);
        if (i > 0 && change > 0) {
            const int k = (change + 1) / 2;
            QImage mixed(settings.frameSize, QImage::Format_RGB32);
            QPainter painter(&mixed);
            PaintTransition(painter, mixed.rect(), PhotoFrame(photos[i - 1], settings), frame,
                            TransitionCycle::effectAt(int((i - 1) % TransitionCycle::kLength) + 1),
                            qreal(k) / (change + 1));
            painter.end();
            samples.append({start - change + k - 1, mixed});
        }
        samples.append({start + hold / 2, frame});
    }
    return samples;
}

// The PSNR in dB of the film's frames at the samples' numbers against the samples.
double PsnrOf(const QString &film, const QList<SampleFrame> &samples)
{
    QStringList wanted;
    for (const SampleFrame &sample : samples)
        wanted << QStringLiteral("eq(n\\,%1)").arg(sample.number);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), film, QStringLiteral("-vf"),
                  QStringLiteral("select='%1'").arg(wanted.join(QLatin1Char('+'))), QStringLiteral("-vsync"),
                  QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("bgra"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        return 0;
    const QByteArray decoded = ffmpeg.readAllStandardOutput();
    double squares = 0;
    qint64 values = 0;
    qsizetype at = 0;
    for (const SampleFrame &sample : samples) {
        const QImage &expected = sample.image;
        const qsizetype bytes = qsizetype(expected.width()) * expected.height() * 4;
        if (at + bytes > decoded.size())
            return 0;
        const auto *got = reinterpret_cast<const uchar *>(decoded.constData() + at);
        for (int y = 0; y < expected.height(); ++y) {
            const uchar *line = expected.constScanLine(y);
            const uchar *film = got + qsizetype(y) * expected.width() * 4;
            for (int x = 0; x < expected.width() * 4; ++x)
                if (x % 4 != 3) {
                    const double d = double(line[x]) - film[x];
                    squares += d * d;
                }
        }
        values += qint64(expected.width()) * expected.height() * 3;
        at += bytes;
    }
    return squares > 0 ? 10 * std::log10(255.0 * 255.0 * double(values) / squares) : 99;
}

void SetFilmCounters(benchmark::State &state, const QString &film, double seconds, double cpu)
{
    const FilmSettings settings = YearSettings();
    const double playing = double(settings.frameCount(int(g_year->photos.size()))) / settings.framesPerSecond;
    state.counters["encode_s"] = seconds;
    state.counters["cpu_s"] = cpu;
    state.counters["playing_s"] = playing;
    state.counters["times_faster"] = playing / seconds;
    state.counters["file_MB"] = QFileInfo(film).size() / 1e6;
    state.counters["psnr_dB"] = PsnrOf(film, SampleFrames(g_year->photos, settings));
}

void BM_FilmOfAYear(benchmark::State &state)
{
    const FilmSettings settings = YearSettings();
    const QString target = g_year->dir.filePath(QStringLiteral("ours.mp4"));
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        FilmToken token;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        const FilmResult result = MakeFilm(g_year->photos, settings, target, token);
        cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
        seconds = timer.elapsed() / 1000.0;
        if (result.outcome != FilmResult::Outcome::Written)
            state.SkipWithError(qPrintable(result.error));
    }
    state.counters["photos"] = double(g_year->photos.size());
    SetFilmCounters(state, target, seconds, cpu);
}

void BM_FfmpegFromFrameImages(benchmark::State &state)
{
    const FilmSettings settings = YearSettings();
    const QString frames = g_year->dir.filePath(QStringLiteral("frames"));
    QDir().mkpath(frames);
    const QString list = WriteFrames(g_year->photos, settings, frames);
    const QString target = g_year->dir.filePath(QStringLiteral("ffmpeg.mp4"));
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"), QStringLiteral("-i"), list,
                      QStringLiteral("-vf"), QStringLiteral("fps=30,format=yuv420p"), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("superfast"),
                      QStringLiteral("-mbtree"), QStringLiteral("1"), QStringLiteral("-rc-lookahead"),
                      QStringLiteral("10"),
                      QStringLiteral("-crf"), QStringLiteral("21"), QStringLiteral("-colorspace"),
                      QStringLiteral("bt709"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), target});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
            state.SkipWithError(ffmpeg.readAllStandardError().constData());
        seconds = timer.elapsed() / 1000.0;
        cpu = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    }
    QDir(frames).removeRecursively();
    SetFilmCounters(state, target, seconds, cpu);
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

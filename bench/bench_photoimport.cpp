// The photo import's scan of a phone's folder of 5,000 photos (dates, days, proposed
// daily photos; no thumbnails) on a warm disk, next to "exiv2 -pt" printing the tags of
// the same files on one core; and the time from the scan's end to the preview's first
// screen (the window shown with its rows, and with the visible rows' thumbnails in).

#include "bench/guibenchmain.h"
#include "bench/syntheticphoto.h"
#include "photoimport/photoscan.h"
#include "photoimport/ui/photoimportdialog.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"
#include "tests/support/fakeservices.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>

#include <exiv2/exiv2.hpp>

namespace {

constexpr int kPhotos = 5000;
constexpr int kBases = 16;
constexpr int kPerDay = 14; // a year of a family's photos
const QByteArray kStamp = "2024:01:01 08:00:00";

// A phone-like JPEG (1600 x 1200) with an Exif block: DateTimeOriginal and the small
// thumbnail cameras write.
QByteArray basePhoto(quint32 seed)
{
    const QImage photo = SyntheticPhoto(QSize(1600, 1200), seed);
    QByteArray jpeg, thumb;
    QBuffer out(&jpeg), small(&thumb);
    out.open(QIODevice::WriteOnly);
    small.open(QIODevice::WriteOnly);
    photo.save(&out, "JPG", 88);
    photo.scaled(160, 120).save(&small, "JPG", 80);
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Pipalu";
    exif["Exif.Photo.DateTimeOriginal"] = kStamp.toStdString();
    exif["Exif.Photo.OffsetTimeOriginal"] = "+08:00";
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(thumb.constData()), long(thumb.size()));
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo &io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf all = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char *>(all.pData_), long(all.size_));
}

// The folder of a phone: 5,000 photos of a year, each with its own date and size.
struct PhoneFolder
{
    QTemporaryDir dir;
    QStringList files;

    PhoneFolder()
    {
        QList<QByteArray> bases;
        for (int b = 0; b < kBases; ++b)
            bases.append(basePhoto(quint32(b + 1)));
        qsizetype largest = 0;
        for (const QByteArray &base : std::as_const(bases))
            largest = std::max(largest, base.size());
        QDir().mkpath(dir.filePath(QStringLiteral("DCIM/Camera")));
        const QDateTime start(QDate(2024, 1, 1), QTime(7, 0));
        for (int i = 0; i < kPhotos; ++i) {
            QByteArray bytes = bases[i % kBases];
            const QDateTime taken = start.addDays(i / kPerDay).addSecs((i % kPerDay) * 47 * 60);
            const qsizetype at = bytes.indexOf(kStamp);
            bytes.replace(at, kStamp.size(), taken.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1());
            // A comment segment after the start marker gives every file a size of its own,
            // as real photos have (only files of equal size are hashed).
            const int pad = int(largest - bases[i % kBases].size()) + i;
            bytes.insert(2, QByteArray("\xff\xfe", 2) + char((pad + 2) >> 8) + char((pad + 2) & 0xff) + QByteArray(pad, ' '));
            const QString path = dir.filePath(QStringLiteral("DCIM/Camera/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
            files.append(path);
        }

    }
};

PhoneFolder &phone()
{
    static PhoneFolder folder;
    return folder;
}

ScanResult scanOnce()
{
    ScanToken token;
    return ScanFolder(phone().dir.path(), {}, token);
}

void BM_ScanFolder(benchmark::State &state)
{
    scanOnce(); // warm: the files are in the page cache
    for (auto _ : state) {
        const ScanResult result = scanOnce();
        if (result.files.size() != kPhotos || result.days.isEmpty())
            state.SkipWithError("the scan missed photos");
        state.counters["days"] = double(result.days.size());
    }
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}

void BM_ScanFolderOneCore(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanOnce());
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

// "exiv2 -pt" over the same files, in batches as a shell's xargs would run it.
void BM_Exiv2ToolPrintsTags(benchmark::State &state)
{
    const QStringList &files = phone().files;
    for (auto _ : state) {
        for (qsizetype from = 0; from < files.size(); from += 500) {
            QProcess exiv2;
            exiv2.setStandardOutputFile(QProcess::nullDevice());
            exiv2.start(QStringLiteral("exiv2"), QStringList{QStringLiteral("-pt")} + files.mid(from, 500));
            if (!exiv2.waitForFinished(120000))
                state.SkipWithError("exiv2 did not finish");
        }
    }
}

// From the scan's result to the preview on screen with its rows (the measured time),
// and on until every day's thumbnail is in (a counter).
void BM_PreviewFirstScreen(benchmark::State &state)
{
    TempDatabase t;
    Media::ensureTopFolders(nullptr);
    t.addBaby(QStringLiteral("小明"));
    FakeServices services;
    AppContext context{t.dm, services.services(), {}};
    const ScanResult result = scanOnce();
    double thumbsMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        PhotoImportDialog dialog(context, result);
        dialog.show();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        dialog.waitForThumbnails();
        thumbsMs += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["with_all_day_thumbnails_ms"] = thumbsMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanFolderOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Exiv2ToolPrintsTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreviewFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}

// Backs up about 2 GB of pictures and videos (incompressible bytes in files of the
// sizes a family's folder holds) and, beside it, has tar write the same files to the
// same disk. Both are timed until the archive is on the disk (tar is followed by a
// sync of its file, our backup syncs before it names the archive). Prints both speeds
// and their ratio. The generated data is removed afterwards.

#include "backup/backupjob.h"
#include "base/installation.h"
#include "storage/database.h"
#include "storage/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qint64 kTotal = 2LL << 30;

struct Data
{
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("bench-backup-XXXXXX"))};
    QString program() const { return dir.filePath(QStringLiteral("program")); }
    qint64 bytes = 0;
    int files = 0;
};

// Photos of 2-6 MB, and every tenth file a video of 40-120 MB.
void generate(Data &data)
{
    QDir().mkpath(data.program() + QStringLiteral("/files/pics"));
    QDir().mkpath(data.program() + QStringLiteral("/files/video"));
    QString error;
    if (!CreateDatabase(data.program() + QStringLiteral("/bbfile50.dat"), QStringLiteral("bench-key"), &error))
        qFatal("%s", qPrintable(error));
    QRandomGenerator random(42);
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (data.bytes < kTotal) {
        const bool video = data.files % 10 == 9;
        const qint64 size = video ? random.bounded(40, 120) * (1 << 20) : random.bounded(2 << 20, 6 << 20);
        const QString folder = video ? QStringLiteral("/files/video/%1/").arg(data.files / 50)
                                     : QStringLiteral("/files/pics/%1/").arg(data.files / 50);
        QDir().mkpath(data.program() + folder);
        QFile out(data.program() + folder + QStringLiteral("%1.%2").arg(data.files).arg(video ? "mp4" : "jpg"));
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the test data");
        for (qint64 left = size; left > 0; left -= block.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            out.write(block.constData(), std::min<qint64>(left, block.size()));
        }
        data.bytes += size;
        ++data.files;
    }
}

double mbPerSecond(qint64 bytes, qint64 ms)
{
    return double(bytes) / (1 << 20) / (double(ms) / 1000.0);
}

double tarSpeed(Data &data)
{
    const QString archive = data.dir.filePath(QStringLiteral("out.tar"));
    QElapsedTimer timer;
    timer.start();
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-cf"), archive, QStringLiteral("-C"), data.program(),
                                      QStringLiteral("bbfile50.dat"), QStringLiteral("files")});
    tar.waitForFinished(-1);
    QProcess sync;
    sync.start(QStringLiteral("sync"), {archive});
    sync.waitForFinished(-1);
    const qint64 ms = timer.elapsed();
    QFile::remove(archive);
    return mbPerSecond(data.bytes, ms);
}

double ourSpeed(Data &data)
{
    const QString archive = data.dir.filePath(QStringLiteral("out.zip"));
    Database db;
    db.open(data.program() + QStringLiteral("/bbfile50.dat"), QStringLiteral("bench-key"));
    BackupRequest request;
    request.programFolder = data.program();
    request.database = &db;
    request.archivePath = archive;
    request.password = QStringLiteral("bench-password");
    // The archive is read back while it is written, so writing and checking are one time.
    JobControl control;
    QElapsedTimer timer;
    timer.start();
    const JobOutcome outcome = RunBackup(request, control);
    const qint64 ms = timer.elapsed();
    if (!outcome.ok())
        qFatal("backup failed: %s", qPrintable(outcome.error));
    QFile::remove(archive);
    return mbPerSecond(data.bytes, ms);
}

void BM_BackupAgainstTar(benchmark::State &state)
{
    Data data;
    generate(data);
    for (auto _ : state) {
        const double tar = tarSpeed(data);
        const double ours = ourSpeed(data);
        state.counters["tar_MBps"] = tar;
        state.counters["ours_MBps"] = ours;
        state.counters["ratio"] = ours / tar;
        std::printf("%d files, %.0f MB: tar %.0f MB/s, our backup (written, read back, checked) %.0f MB/s: "
                    "%.0f %% of tar (target 80 %%)\n",
                    data.files, double(data.bytes) / (1 << 20), tar, ours, 100.0 * ours / tar);
    }
}
BENCHMARK(BM_BackupAgainstTar)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The incremental backup on a generated data set (2 GB of photos and videos of
// incompressible bytes; PIPALU_BENCH_MB sets another size) in the temporary folder:
// our first backup to a local repository beside `restic backup` of the same files into
// a repository of its own (goal: at least half its speed; ours also takes the database
// snapshot and thins out old snapshots), then a second backup after 10 new photos
// (goal: under 5 s) with what it added to the repository. Two rounds that alternate
// which goes first. The generated data and the repositories are removed afterwards.

#include "backup/restic/incremental.h"
#include "bench/benchmain.h"
#include "bench/generateddata.h"
#include "storage/database.h"
#include "tests/support/folderbytes.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("bench-password");

qint64 totalBytes()
{
    const qint64 mb = qEnvironmentVariableIntValue("PIPALU_BENCH_MB");
    return (mb > 0 ? mb : 2048) << 20;
}

struct Data : GeneratedData
{
    Data() : GeneratedData(QDir(QDir::tempPath()).filePath(QStringLiteral("bench-incremental-XXXXXX"))) {}
};

void run(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("restic"), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("restic %s failed", qPrintable(arguments.join(u' ')));
}

// restic on its own: a new repository (not timed), then one backup of the same files.
qint64 plainResticMs(Data &data, const QString &repo)
{
    const QString pw = data.dir.filePath(QStringLiteral("pw"));
    QFile f(pw);
    f.open(QIODevice::WriteOnly);
    f.write(kPassword.toUtf8());
    f.close();
    const QStringList common{QStringLiteral("-r"), repo, QStringLiteral("--password-file"), pw, QStringLiteral("-q")};
    run(common + QStringList{QStringLiteral("init")});
    QElapsedTimer timer;
    timer.start();
    run(common + QStringList{QStringLiteral("backup"), QStringLiteral("bbfile50.dat"), QStringLiteral("files")},
        data.program());
    return timer.elapsed();
}

qint64 oursMs(Data &data, const Restic::Repository &repo, Incremental::BackupSummary *summary)
{
    Database db;
    db.open(data.database(), kGeneratedDataKey);
    JobControl control;
    QElapsedTimer timer;
    timer.start();
    const JobOutcome outcome = Incremental::RunBackup({data.program(), &db, repo, kPassword}, control, summary);
    const qint64 ms = timer.elapsed();
    if (!outcome.ok())
        qFatal("backup failed: %s", qPrintable(outcome.error));
    return ms;
}

void BM_IncrementalAgainstRestic(benchmark::State &state)
{
    constexpr int kRounds = 2;
    Data data;
    GenerateData(data, totalBytes());
    QRandomGenerator random(7);
    for (auto _ : state) {
        std::printf("%d files, %.0f MB in %s (seconds):\n", data.files, double(data.bytes) / (1 << 20),
                    qPrintable(QDir::tempPath()));
        double ratio = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Restic::Repository ours{data.dir.filePath(QStringLiteral("ours-%1").arg(round)), {}};
            if (!Incremental::Prepare(ours, kPassword).ok())
                qFatal("cannot make the repository");
            const QString plainRepo = data.dir.filePath(QStringLiteral("plain-%1").arg(round));
            qint64 plain = 0, first = 0;
            Incremental::BackupSummary summary;
            if (round % 2 == 0) {
                first = oursMs(data, ours, &summary);
                plain = plainResticMs(data, plainRepo);
            } else {
                plain = plainResticMs(data, plainRepo);
                first = oursMs(data, ours, &summary);
            }
            const qint64 before = FolderBytes(ours.location);
            qint64 photos = 0;
            for (int i = 0; i < 10; ++i) {
                const qint64 size = random.bounded(3 << 20, 5 << 20);
                QDir().mkpath(data.program() + QStringLiteral("/files/onepic"));
                WriteRandomFile(data.program() + QStringLiteral("/files/onepic/new-%1-%2.jpg").arg(round).arg(i), size, random);
                photos += size;
            }
            const qint64 second = oursMs(data, ours, &summary);
            const qint64 growth = FolderBytes(ours.location) - before;
            const double speed = double(plain) / double(first);
            ratio += speed / kRounds;
            std::printf("  round %d: first backup %.1f s (%.0f MB/s), restic backup %.1f s (%.0f MB/s): "
                        "our speed / restic's %.2f (goal at least 0.5)\n",
                        round + 1, first / 1000.0, double(data.bytes) / (1 << 20) / (first / 1000.0), plain / 1000.0,
                        double(data.bytes) / (1 << 20) / (plain / 1000.0), speed);
            std::printf("           second backup after 10 new photos (%.1f MB): %.2f s (goal under 5 s), of which "
                        "restic backup %.2f s; restic added %.1f MB, the repository grew %.1f MB\n",
                        double(photos) / (1 << 20), second / 1000.0, summary.backupSeconds,
                        double(summary.bytesAdded) / (1 << 20), double(growth) / (1 << 20));
            state.counters[QStringLiteral("second_s_%1").arg(round).toStdString()] = second / 1000.0;
            QDir(ours.location).removeRecursively();
            QDir(plainRepo).removeRecursively();
        }
        state.counters["speed_vs_restic"] = ratio;
    }
}
BENCHMARK(BM_IncrementalAgainstRestic)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}

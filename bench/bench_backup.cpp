// Backs up about 2 GB of pictures and videos (incompressible bytes in files of the
// sizes a family's folder holds) and restores it, and beside it has 7-Zip write the same
// files into the same kind of archive (ZIP, AES-256, stored) and unpack ours, and tar
// write a plain copy. Every step is timed until its result is on the disk (the others
// are followed by a sync; our backup and restore sync before they finish). Our backup
// includes reading the archive back and checking it. Prints the times, the speeds and
// our backup's speed against 7-Zip's (target: at least 1) and our restore's time
// against 7-Zip's unpacking (target: at most 1.5), for three rounds that alternate
// which program goes first. The generated data is removed afterwards.

#include "backup/backupjob.h"
#include "backup/restorejob.h"
#include "base/installation.h"
#include "bench/benchmain.h"
#include "bench/generateddata.h"
#include "storage/database.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <limits>

namespace {

constexpr qint64 kTotal = 2LL << 30;

struct Data : GeneratedData
{
    Data() : GeneratedData(QDir::current().filePath(QStringLiteral("bench-backup-XXXXXX"))) {}
};

const QString kPassword = QStringLiteral("bench-password");

double mbPerSecond(qint64 bytes, qint64 ms)
{
    return double(bytes) / (1 << 20) / (double(ms) / 1000.0);
}

// Runs a program to its end, in folder; its failure ends the benchmark.
void run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

qint64 tarMs(Data &data)
{
    const QString archive = data.dir.filePath(QStringLiteral("out.tar"));
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("tar"), {QStringLiteral("-cf"), archive, QStringLiteral("-C"), data.program(),
                                QStringLiteral("bbfile50.dat"), QStringLiteral("files")});
    run(QStringLiteral("sync"), {archive});
    const qint64 ms = timer.elapsed();
    QFile::remove(archive);
    return ms;
}

qint64 sevenZipMs(Data &data)
{
    const QString archive = data.dir.filePath(QStringLiteral("7z.zip"));
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"), QStringLiteral("-mx0"),
                               QStringLiteral("-p") + kPassword, archive, QStringLiteral("bbfile50.dat"), QStringLiteral("files")},
        data.program());
    run(QStringLiteral("sync"), {archive});
    const qint64 ms = timer.elapsed();
    QFile::remove(archive);
    return ms;
}

qint64 sevenZipUnpackMs(Data &data, const QString &archive)
{
    const QString out = data.dir.filePath(QStringLiteral("7z-out"));
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-p") + kPassword,
                               QStringLiteral("-o") + out, archive});
    run(QStringLiteral("sync"), {QStringLiteral("-f"), out});
    const qint64 ms = timer.elapsed();
    QDir(out).removeRecursively();
    return ms;
}

qint64 ourRestoreMs(Data &data, const QString &archive)
{
    const QString folder = data.dir.filePath(QStringLiteral("restored"));
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    RestoreJob restore(RestoreRequest{folder, archive, kPassword, kGeneratedDataKey});
    JobControl control;
    JobOutcome outcome = restore.prepare(control);
    if (outcome.ok())
        outcome = restore.commit();
    const qint64 ms = timer.elapsed();
    if (!outcome.ok())
        qFatal("restore failed: %s", qPrintable(outcome.error));
    QDir(folder).removeRecursively();
    return ms;
}

// Leaves the archive for the restore and 7z x.
qint64 ourBackupMs(Data &data, const QString &archive)
{
    Database db;
    db.open(data.database(), kGeneratedDataKey);
    BackupRequest request;
    request.programFolder = data.program();
    request.database = &db;
    request.archivePath = archive;
    request.password = kPassword;
    // The archive is read back while it is written, so writing and checking are one time.
    JobControl control;
    QElapsedTimer timer;
    timer.start();
    const JobOutcome outcome = RunBackup(request, control);
    const qint64 ms = timer.elapsed();
    if (!outcome.ok())
        qFatal("backup failed: %s", qPrintable(outcome.error));
    return ms;
}

struct Round
{
    qint64 tar = 0, sevenZip = 0, backup = 0, restore = 0, unpack = 0;
};

// One round; odd rounds let the other program go first, so that neither always finds
// the page cache as the one before left it.
Round runRound(Data &data, int index)
{
    const QString archive = data.dir.filePath(QStringLiteral("out.zip"));
    const bool oursFirst = index % 2 == 0;
    Round r;
    r.tar = tarMs(data);
    if (!oursFirst)
        r.sevenZip = sevenZipMs(data);
    r.backup = ourBackupMs(data, archive);
    if (oursFirst)
        r.sevenZip = sevenZipMs(data);
    if (!oursFirst)
        r.unpack = sevenZipUnpackMs(data, archive);
    r.restore = ourRestoreMs(data, archive);
    if (oursFirst)
        r.unpack = sevenZipUnpackMs(data, archive);
    QFile::remove(archive);
    return r;
}

void BM_BackupAndRestoreAgainst7Zip(benchmark::State &state)
{
    constexpr int kRounds = 3;
    Data data;
    GenerateData(data, kTotal);
    for (auto _ : state) {
        std::printf("%d files, %.0f MB, %d rounds (seconds; MB/s of the best):\n", data.files,
                    double(data.bytes) / (1 << 20), kRounds);
        QList<Round> rounds;
        for (int i = 0; i < kRounds; ++i)
            rounds.append(runRound(data, i));
        const auto line = [&](const char *what, qint64 Round::*field) {
            std::printf("  %-50s", what);
            qint64 best = std::numeric_limits<qint64>::max();
            for (const Round &r : std::as_const(rounds)) {
                std::printf(" %6.1f", double(r.*field) / 1000.0);
                best = std::min(best, r.*field);
            }
            std::printf("  %5.0f MB/s\n", mbPerSecond(data.bytes, best));
        };
        line("Pipalu backup (written, read back, checked)", &Round::backup);
        line("7z a -tzip -mem=AES256 -mx0", &Round::sevenZip);
        line("tar -cf", &Round::tar);
        line("Pipalu restore (checked, unpacked, swapped in)", &Round::restore);
        line("7z x of Pipalu's archive", &Round::unpack);
        double backupRatio = 0, restoreRatio = 0;
        std::printf("  round by round: backup speed / 7-Zip's (target at least 1), restore time / 7z x's (target at most 1.5)\n");
        for (const Round &r : std::as_const(rounds)) {
            const double b = double(r.sevenZip) / double(r.backup);
            const double t = double(r.restore) / double(r.unpack);
            std::printf("    %.2f  %.2f\n", b, t);
            backupRatio += b / kRounds;
            restoreRatio += t / kRounds;
        }
        state.counters["backup_vs_7z"] = backupRatio;
        state.counters["restore_vs_7z_x"] = restoreRatio;
    }
}
BENCHMARK(BM_BackupAndRestoreAgainst7Zip)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}

// Start-up cost: whole runs of the application until its main window is shown and idle,
// next to a blank Qt window with ten empty pages, and the key derivation alone.

#include "base/installation.h"
#include "storage/database.h"
#include "storage/programlayout.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString probePath()
{
    // The probe is expected next to this benchmark's own executable, so the two must be built into
    // the same folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/startupprobe");
}

const QString &programFolder()
{
    // Function-local statics: the folder and its layout are built once, on the first call, and
    // live until the process exits, so every benchmark after that reuses the same folder; a layout
    // failure aborts the whole run through qFatal.
    static QTemporaryDir dir;
    static const bool ready = [] {
        // A real program folder: the layout tool's work, with the built assets.
        ProgramLayout layout{dir.path(), QCoreApplication::applicationDirPath() + QStringLiteral("/../assets-out"), {}};
        QString error;
        if (!layout.run(&error))
            qFatal("%s", qPrintable(error));
        return true;
    }();
    Q_UNUSED(ready);
    static const QString path = dir.path();
    return path;
}

void runProbe(benchmark::State &state, const QStringList &args)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int rc = QProcess::execute(probePath(), args);
        // With UseManualTime this wall time, in seconds, is the reported figure; it covers the
        // child's whole life, from process start to exit.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Any non-zero exit code ends the benchmark with an error, so a failed start is not
        // recorded as a fast one.
        if (rc != 0) {
            state.SkipWithError("the probe failed");
            break;
        }
    }
}

void BM_BlankWindowTenPages(benchmark::State &state)
{
    runProbe(state, {QStringLiteral("blank")});
}

void BM_PipaluStart(benchmark::State &state)
{
    runProbe(state, {QStringLiteral("app"), programFolder()});
}

void BM_KeyDerivation(benchmark::State &state)
{
    const QString path = programFolder() + QStringLiteral("/bbfile50.dat");
    for (auto _ : state) {
        // A fresh Database is made and opened every iteration, so each one pays the full open with
        // the password, plus the destruction at the end of the loop body.
        Database db;
        db.open(path, InstallationSettings::defaultDatabasePassword());
    }
}

} // namespace

BENCHMARK(BM_BlankWindowTenPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PipaluStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A platform chosen by the caller is kept; otherwise offscreen is set, and the probe processes
    // inherit this environment.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

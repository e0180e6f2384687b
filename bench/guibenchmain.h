#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

// main() of a benchmark that builds widgets: on the offscreen platform unless told
// otherwise, so nothing reaches a screen.
inline int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

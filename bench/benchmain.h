#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// main() of a benchmark without widgets.
inline int RunBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// How every Google Benchmark program here runs: its cases, registered
// statically or by main, run inside an OffscreenApplication that main holds
// until it has printed its summary.

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

namespace OffscreenBench {

// Runs the benchmarks registered so far with the command line's options
// (--benchmark_filter, --benchmark_min_time, ...).
inline void runRegistered(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace OffscreenBench

#pragma once

// The settings shared by the benchmarks that compare with peer programs, and their main.

#include <benchmark/benchmark.h>

#include <ctime>

namespace BenchMain {

// The calling thread's processor time in seconds: what in-process measurements count.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One iteration per repetition, timed by the benchmark itself, five repetitions shown as
// their statistics only: on a shared machine the medians are the figures to read.
inline void repeatForMedians(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
}

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchMain

// Lines per second of Stream::readLn over a File against Python's readline on the same file,
// both measured in this run in processor time (the machine is shared): ours by the thread's
// clock, Python by timing its own loop, so that its start-up does not count. The ratio line at
// the end gives our time per line over Python's (below 1 is faster).

#include "base/stream/file.hpp"
#include "base/stream/stream.hpp"
#include "bench/child-process.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace Zelo::Kor;

namespace {

constexpr std::int64_t lineCount = 200000;
constexpr std::uint32_t maximumLine = 4096;

// Lines of 0 to 119 bytes, mostly ending in "\n", every seventh in "\r\n", in a temporary
// folder removed when the program ends.
const std::string& lineFile() {
    static TemporaryFolder folder;
    static std::string name = [] {
        std::string text;
        for (std::int64_t i = 0; i < lineCount; ++i) {
            text.append(std::size_t(i * 37 % 120), char('a' + i % 26));
            text += i % 7 == 0 ? "\r\n" : "\n";
        }
        return folder.write("lines", text);
    }();
    return name;
}

std::int64_t countLines(const std::string& name) {
    System::File file;
    if (!file.openReadOnly(name.c_str()))
        return -1;
    DataStructures::TString<char> line;
    std::int64_t count = 0;
    while (Stream::readLn(file, line, maximumLine))
        ++count;
    return count;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Seconds per pass, kept for the ratio line.
double oursSeconds = 0;
double pythonSeconds = 0;

void oursReadLn(benchmark::State& state) {
    if (countLines(lineFile()) != lineCount) {
        state.SkipWithError("the line file reads wrongly");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        benchmark::DoNotOptimize(countLines(lineFile()));
        double seconds = threadSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    oursSeconds = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * lineCount);
}

// One pass of readline over the file in binary mode (bytes, as our reader works); Python
// prints the processor seconds of its loop and the line count.
constexpr const char* pythonLoop = "import sys, time\n"
                                   "with open(sys.argv[1], 'rb') as f:\n"
                                   "    readline = f.readline\n"
                                   "    n = 0\n"
                                   "    start = time.process_time()\n"
                                   "    while readline():\n"
                                   "        n += 1\n"
                                   "    print(time.process_time() - start, n)\n";

bool pythonPass(double& seconds) {
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    BenchChild::ChildRun run;
    try {
        run = BenchChild::runChild({python, "-c", pythonLoop, lineFile()});
    } catch (const std::runtime_error&) {
        return false;
    }
    long long count = 0;
    return run.succeeded && std::sscanf(run.output.c_str(), "%lf %lld", &seconds, &count) == 2 &&
           count == lineCount;
}

void pythonReadline(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!pythonPass(seconds)) {
            state.SkipWithError("cannot run Python's readline over the file");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    pythonSeconds = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * lineCount);
}

} // namespace

BENCHMARK(oursReadLn)->Name("OursReadLn")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(pythonReadline)
    ->Name("PythonReadline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (oursSeconds > 0 && pythonSeconds > 0)
        std::printf("ratio readLn ours/python readline (processor time per line): %.2f\n",
                    oursSeconds / pythonSeconds);
}

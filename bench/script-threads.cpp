// Script threads against Node.js worker_threads, measured in the same run. Each repetition
// runs `cycles` starts and joins of a thread that sums two numbers sent to it and hands the
// sum back (bench/scripts/thread-cycles.js), then as many bare executive set-ups on a thread
// of the same stack size (the start-up every script thread repeats: thread, script memory,
// executive with the built-in extensions, its end), then node with the same cycle of workers
// (bench/scripts/worker-threads.cjs). The time shown is milliseconds per start and join;
// counters: setUp_ms (the executive set-up), handOver_ms (the rest: compiling the function,
// copying this, arguments and result, the waits), node_ms, and vs_node (above 1: slower than
// node). All are wall-clock times per cycle, node's timed inside node after its own start-up.

#include "base/system/thread.hpp"
#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/thread/variable-thread.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <chrono>
#include <stdexcept>
#include <string>

using namespace Nuvra::Script;

namespace {

constexpr int cycles = 50;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void execute(const std::string& text) {
    if (!executeString(text.c_str())) {
        const String& error = getExecutive().errorText;
        throw std::runtime_error("script failed: " + std::string(error.data(), error.length()));
    }
}

double threadCycles() {
    const Clock::time_point start = Clock::now();
    execute("return cycles(" + std::to_string(cycles) + ");");
    if (getReturnValue()->toNumber() != 5.0 * cycles) {
        throw std::runtime_error("wrong sum from the script threads");
    }
    return millisecondsSince(start) / cycles;
}

void setUpExecutive(void* succeeded) {
    initScriptMemory();
    *static_cast<bool*>(succeeded) = initExecutive(0, nullptr, Extension::registerBuiltInExtensions);
    endExecutive();
}

double executiveSetUps() {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < cycles; ++i) {
        bool succeeded = false;
        Zelo::Kor::System::Thread thread;
        if (!thread.start(setUpExecutive, &succeeded, Extension::Thread::VariableThread::stackSize)) {
            throw std::runtime_error("no thread");
        }
        thread.join();
        if (!succeeded) {
            throw std::runtime_error("executive set-up failed");
        }
    }
    return millisecondsSince(start) / cycles;
}

double nodeWorkers() {
    const BenchChild::ChildRun run = BenchChild::runChild(
        {"node", std::string(BENCH_SCRIPTS_DIR) + "/worker-threads.cjs", std::to_string(cycles)});
    if (!run.succeeded) {
        throw std::runtime_error("node failed");
    }
    return std::stod(run.output);
}

void startAndJoin(benchmark::State& state) {
    double total = 0;
    double setUp = 0;
    double node = 0;
    try {
        for (auto _ : state) {
            const double perCycle = threadCycles();
            total += perCycle;
            setUp += executiveSetUps();
            node += nodeWorkers();
            state.SetIterationTime(perCycle / 1000);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["setUp_ms"] = setUp / iterations;
    state.counters["handOver_ms"] = (total - setUp) / iterations;
    state.counters["node_ms"] = node / iterations;
    state.counters["vs_node"] = node > 0 ? total / node : 0;
}

} // namespace

int main(int argc, char** argv) {
    initScriptMemory();
    if (!initExecutive(0, nullptr, Extension::registerBuiltInExtensions)) {
        return 1;
    }
    execute("Script.include(\"" + std::string(BENCH_SCRIPTS_DIR) + "/thread-cycles.js\");");
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("start_join", startAndJoin));
    const int result = BenchMain::runBenchmarks(argc, argv);
    endExecutive();
    return result;
}

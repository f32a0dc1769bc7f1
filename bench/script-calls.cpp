// The cost of script function calls against Debian's duk, measured in the same run. Each case
// is a function whose loop makes 10^5 calls, ten per pass, run by executeString; duk runs the
// same text from a file, less its start-up on an empty file. Counters: ns_per_call and
// duk_ns_per_call (the loop's time over its calls), vs_duk (their ratio, above 1: slower than
// duk), and the same with the time of the empty loop taken off on both sides (net_*). Every
// time is processor time, so the load of a shared machine barely moves it.

#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

using namespace Nuvra::Script;

namespace {

constexpr int callsPerPass = 10;
constexpr int passes = 10'000;
constexpr int callsPerRun = callsPerPass * passes;

const char* const definitions = R"(
function benchEmpty() {}
function benchArguments(a, b) { return a + b; }
function benchCounter() { this.count = 0; }
benchCounter.prototype.step = function () { this.count++; };
var benchObject = new benchCounter();
function benchLoop(n) { for (var i = 0; i < n; i++) { } }
)";

struct CallCase {
    const char* name;
    const char* statement; // one call; i is the loop counter
};

std::string loopFunction(const char* name, const char* statement) {
    std::string body;
    for (int i = 0; i < callsPerPass; ++i) {
        body += std::string(statement) + " ";
    }
    return std::string("function ") + name + "(n) { for (var i = 0; i < n; i++) { " + body + "} }\n";
}

void execute(const std::string& text) {
    if (!executeString(text.c_str())) {
        throw std::runtime_error("script failed: " + std::string(getExecutive().errorText.view()));
    }
}

// Processor time of this process; the benchmark runs on one thread.
double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double hostRun(const char* loop) {
    const std::string text = std::string(loop) + "(" + std::to_string(passes) + ");";
    const double start = cpuSeconds();
    execute(text);
    return cpuSeconds() - start;
}

// A file holding script text for duk; removed with the object.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text)
        : path(std::filesystem::temp_directory_path() /
               ("bench-calls-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".js")) {
        std::ofstream file(path, std::ios::binary);
        if (!(file << text)) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    ~ScriptFile() { std::filesystem::remove(path); }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    std::string name() const { return path.string(); }

private:
    static inline int counter = 0;
    std::filesystem::path path;
};

double dukRun(const ScriptFile& file) {
    const BenchChild::ChildRun run = BenchChild::runChild({"duk", file.name()});
    if (!run.succeeded) {
        throw std::runtime_error("duk failed on " + file.name());
    }
    return run.cpuSeconds;
}

void measureCase(benchmark::State& state, const CallCase& call) {
    execute(loopFunction("benchCalls", call.statement));
    const std::string peerText = definitions + loopFunction("benchCalls", call.statement);
    const std::string runText = "(" + std::to_string(passes) + ");\n";
    const ScriptFile peerEmpty("");
    const ScriptFile peerCalls(peerText + "benchCalls" + runText);
    const ScriptFile peerLoop(peerText + "benchLoop" + runText);
    double host = 0;
    double hostLoop = 0;
    double duk = 0;
    double dukLoop = 0;
    for (auto _ : state) {
        const double calls = hostRun("benchCalls");
        host += calls;
        hostLoop += hostRun("benchLoop");
        const double startUp = dukRun(peerEmpty);
        duk += dukRun(peerCalls) - startUp;
        dukLoop += dukRun(peerLoop) - startUp;
        state.SetIterationTime(calls);
    }
    const double calls = static_cast<double>(state.iterations()) * callsPerRun / 1e9;
    state.counters["ns_per_call"] = host / calls;
    state.counters["duk_ns_per_call"] = duk / calls;
    state.counters["vs_duk"] = duk > 0 ? host / duk : 0;
    state.counters["net_ns_per_call"] = (host - hostLoop) / calls;
    state.counters["net_duk_ns_per_call"] = (duk - dukLoop) / calls;
    state.counters["net_vs_duk"] = duk > dukLoop ? (host - hostLoop) / (duk - dukLoop) : 0;
}

void measure(benchmark::State& state, const CallCase& call) {
    try {
        measureCase(state, call);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

const CallCase cases[] = {
    {"call_empty", "benchEmpty();"},
    {"call_arguments", "benchArguments(i, 1);"},
    {"call_method", "benchObject.step();"},
};

} // namespace

int main(int argc, char** argv) {
    initScriptMemory();
    try {
        if (!initExecutive(argc, argv, nullptr)) {
            throw std::runtime_error("the executive did not start");
        }
        execute(definitions);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    for (const CallCase& call : cases) {
        BenchMain::repeatForMedians(benchmark::RegisterBenchmark(call.name, measure, call));
    }
    const int result = BenchMain::runBenchmarks(argc, argv);
    endExecutive();
    return result;
}

// Script workloads run by the test host against Debian's duk, mujs and lua5.4 in the same
// run: each repetition runs every engine on its copy of the program (bench/scripts/NAME.js,
// NAME.lua) one after the other and checks that all print the same result. The counters
// vs_PEER are the host's processor time over the peer's (above 1: the host is slower); the
// time shown is the host's. "startup" runs an empty file, ten times per engine, against duk;
// "buffer-bytes" runs a Buffer's getU8 and setU8 against duk's Uint8Array elements.

#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"

#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Engine {
    std::string name;
    std::string program;
    std::string extension;
};

const Engine host{"nuvra", NUVRA_HOST_PATH, ".js"};
const Engine duk{"duk", "duk", ".js"};
const Engine mujs{"mujs", "mujs", ".js"};
const Engine lua{"lua", "lua5.4", ".lua"};

struct Workload {
    std::string name;
    std::vector<Engine> peers;
    int runsPerIteration;
};

std::string scriptPath(const std::string& name, const Engine& engine) {
    return std::string(BENCH_SCRIPTS_DIR) + "/" + name + engine.extension;
}

// Runs the engine the workload's number of times, adding its processor time to `total`. The
// output of the last run is returned; a failing engine throws.
std::string runEngine(const Workload& workload, const Engine& engine, double& total) {
    BenchChild::ChildRun run;
    for (int i = 0; i < workload.runsPerIteration; ++i) {
        run = BenchChild::runChild({engine.program, scriptPath(workload.name, engine)});
        if (!run.succeeded) {
            throw std::runtime_error(engine.name + " failed on " + workload.name);
        }
        total += run.cpuSeconds;
    }
    return run.output;
}

void measure(benchmark::State& state, const Workload& workload) {
    double hostTotal = 0;
    std::map<std::string, double> peerTotals;
    try {
        for (auto _ : state) {
            const double before = hostTotal;
            const std::string expected = runEngine(workload, host, hostTotal);
            for (const Engine& peer : workload.peers) {
                if (runEngine(workload, peer, peerTotals[peer.name]) != expected) {
                    throw std::runtime_error(peer.name + " printed another result for " + workload.name);
                }
            }
            state.SetIterationTime((hostTotal - before) / workload.runsPerIteration);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (const auto& [name, total] : peerTotals) {
        state.counters["vs_" + name] = total > 0 ? hostTotal / total : 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Engine> peers{duk, mujs, lua};
    std::vector<Workload> workloads{{"startup", {duk}, 10}};
    for (const char* name : {"recursion", "loop-locals", "loop-globals", "properties", "methods", "strings",
                             "arrays", "closures", "list-walk", "list-walks", "ring", "rings", "scheduler",
                             "solver", "trees", "graph-loops", "json-parse"}) {
        workloads.push_back({name, peers, 1});
    }
    workloads.push_back({"buffer-bytes", {duk}, 1});
    for (const Workload& workload : workloads) {
        BenchMain::repeatForMedians(benchmark::RegisterBenchmark(workload.name.c_str(), measure, workload));
    }
    return BenchMain::runBenchmarks(argc, argv);
}

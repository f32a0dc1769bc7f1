// The client's start: an executive initialised with the program's extensions and the default
// repository's start script, the two executives of a run side by side, and, on a display, the
// time from starting the client to the first paint of its strip with the memory (PSS) of the
// client and its browser processes then.

#include "app/client-startup.hpp"
#include "bench/benchmark-main.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void startExecutive() {
    Nuvra::Script::initScriptMemory();
    if (!Nuvra::Script::initExecutive(0, nullptr, Tavrin::registerAppExtensions)) {
        std::fputs(Nuvra::Script::getExecutive().errorText.data(), stderr);
        std::abort();
    }
    Nuvra::Script::endExecutive();
}

// Each run in a new thread, as each executive of the program starts in a thread of its own.
void BM_ExecutiveStartUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread(startExecutive).join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_ExecutiveStartUp)->Apply(BenchMain::repeatForMedians);

void BM_BothExecutivesStartUp(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread ui(startExecutive);
        std::thread worker(startExecutive);
        ui.join();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_BothExecutivesStartUp)->Apply(BenchMain::repeatForMedians);

std::string commandBytes(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, count);
        }
        pclose(pipe);
    }
    return output;
}

// The strip's background shows in the gap below the banner once the page has drawn.
bool stripPainted() {
    return commandBytes("import -window root -crop 1x1+1444+29 -depth 8 rgb:- 2>/dev/null") == "\xCA\xCA\xCA";
}

int parentOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    int parent = 0;
    char state = 0;
    if (close != std::string::npos && std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2) {
        return parent;
    }
    return 0;
}

// Kilobytes of proportional set size of a process and every process below it.
long treePss(int root) {
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const int pid = std::atoi(entry.path().filename().c_str());
            if (pid > 0 && !tree.count(pid) && tree.count(parentOf(pid))) {
                grew = tree.insert(pid).second;
            }
        }
    }
    long total = 0;
    for (const int pid : tree) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);) {
            if (line.rfind("Pss:", 0) == 0) {
                total += std::atol(line.c_str() + 4);
            }
        }
    }
    return total;
}

void BM_StripFirstPaint(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    long pss = 0;
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(TAVRIN_CLIENT), nullptr};
        pid_t pid = 0;
        const auto start = Clock::now();
        posix_spawn(&pid, TAVRIN_CLIENT, nullptr, nullptr, argv, environ);
        while (!stripPainted() && Clock::now() - start < std::chrono::seconds(60)) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        pss = treePss(pid);
        commandBytes(std::string(TAVRIN_CLIENT) + " --close");
        waitpid(pid, nullptr, 0);
    }
    state.counters["PSS_MiB"] = static_cast<double>(pss) / 1024.0;
}
BENCHMARK(BM_StripFirstPaint)->Apply(BenchMain::repeatForMedians);

} // namespace

int main(int argc, char** argv) {
    // The repository is found beside the executable, as the client finds its own.
    return BenchMain::runBenchmarks(argc, argv);
}

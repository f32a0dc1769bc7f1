// Files and folders from scripts against Python, both as whole programs in this run and by
// their processor time: a 100 MB file read line by line (File.readLn against readline) and a
// folder of 100,000 files listed (a ShellFind loop against os.scandir). The counter vs_python
// is our time over Python's (below 1 is faster).

#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int64_t fileBytes = 100 * 1000 * 1000;
constexpr int folderEntries = 100000;

TemporaryFolder& folder() {
    static TemporaryFolder temporary;
    return temporary;
}

// Lines of 0 to 119 bytes, mostly ending in "\n", every seventh in "\r\n"; the line count.
std::string lineFile(std::int64_t& lines) {
    std::string text;
    text.reserve(fileBytes + 128);
    for (lines = 0; std::int64_t(text.size()) < fileBytes; ++lines) {
        text.append(std::size_t(lines * 37 % 120), char('a' + lines % 26));
        text += lines % 7 == 0 ? "\r\n" : "\n";
    }
    return folder().write("lines", text);
}

std::string manyFiles() {
    const std::string path = folder().path("many");
    folder().write("many/0", "");
    for (int i = 1; i < folderEntries; ++i) {
        const std::string name = path + "/" + std::to_string(i * 7919 % 1000003);
        const Zelo::Kor::System::FileDescriptor file(
            open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (file.get() < 0) {
            throw std::runtime_error("cannot create " + name);
        }
    }
    return path;
}

constexpr const char* pythonLines = "import sys\n"
                                    "with open(sys.argv[1], 'rb') as f:\n"
                                    "    readline = f.readline\n"
                                    "    n = 0\n"
                                    "    while readline():\n"
                                    "        n += 1\n"
                                    "print(n)\n";

constexpr const char* pythonList = "import os, sys\n"
                                   "print(sum(1 for entry in os.scandir(sys.argv[1])))\n";

struct Task {
    const char* script;
    const char* python;
    std::string path;
    std::string expected;
};

// Both programs once per iteration; our processor time is the iteration's time.
void measure(benchmark::State& state, const Task& task) {
    setenv("NUVRA_BENCH_PATH", task.path.c_str(), 1);
    const std::string script = std::string(BENCH_SCRIPTS_DIR) + "/" + task.script;
    double ours = 0;
    double python = 0;
    for (auto _ : state) {
        const BenchChild::ChildRun host = BenchChild::runChild({NUVRA_HOST_PATH, script});
        const BenchChild::ChildRun peer = BenchChild::runChild({"python3", "-c", task.python, task.path});
        if (!host.succeeded || !peer.succeeded || host.output != task.expected ||
            peer.output != task.expected) {
            state.SkipWithError(("unexpected counts: " + host.output + " / " + peer.output).c_str());
            return;
        }
        ours += host.cpuSeconds;
        python += peer.cpuSeconds;
        state.SetIterationTime(host.cpuSeconds);
    }
    state.counters["vs_python"] = python > 0 ? ours / python : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::int64_t lines = 0;
    static const Task readLines{"read-lines.js", pythonLines, lineFile(lines), std::to_string(lines) + "\n"};
    static const Task listFolder{"list-folder.js", pythonList, manyFiles(),
                                 std::to_string(folderEntries) + "\n"};
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("ReadLines100MB", measure, readLines));
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("ListFolder100000", measure, listFolder));
    return BenchMain::runBenchmarks(argc, argv);
}

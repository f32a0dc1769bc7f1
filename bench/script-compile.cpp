// Compile speed on a large generated source (functions, loops, expressions, strings): our
// compiler against Debian's `duk` compiling the same text in the same run. duk gets the text
// inside a function that is never called, so it compiles without running; its time is its
// processor time less its start-up on an empty file (the median of several runs). Ours is the
// compiling thread's processor time. Counters: MB/s of each, and vs_duk, our time over duk's
// (above 1: ours is slower). Each repetition compiles once with each; read the medians.

#include "base/stream/memory-read.hpp"
#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "bench/temporary-file.hpp"
#include "script/compiler/asm.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/parser.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/vm/instruction.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nuvra::Script;

namespace {

constexpr std::size_t sourceSize = 6 << 20;

// One unit of the generated source; "#" stands for the unit's number, so names differ.
constexpr const char* unitTemplate = R"(function f#(a, b) {
    var text = "unit # \"quoted\" \u0041\t" + 'single # \'quoted\'';
    var total = 0, list = [1, 2.5, 0x1F, 3e2, "#"];
    for (var i = 0; i < a; i++) {
        if (i % 3 == 0 && b > 1) {
            total += i * b - (a >> 1) + list[i % 5];
        } else {
            total -= b / (i + 1) || -1;
        }
    }
    while (total > 100) {
        total = (total / 2) | 0;
    }
    var object = { key: #, name: text + "x", inner: { flag: !b, values: [a, b, a * b] } };
    switch (total & 3) {
    case 0:
        total++;
        break;
    default:
        total = total > 5 ? total - 1 : total + 1;
    }
    try {
        object.inner.values.push(total);
    } catch (error) {
        total = -1;
    }
    return object.key + total + text.length + function (c) { return c * #; }(a);
}
var v# = f#(#, 7) + (# * 2 + 1) / 3;
)";

const std::string& generatedSource() {
    static const std::string source = [] {
        std::string text;
        text.reserve(sourceSize + 2048);
        for (int unit = 0; text.size() < sourceSize; ++unit) {
            const std::string number = std::to_string(unit);
            for (const char* c = unitTemplate; *c != '\0'; ++c) {
                if (*c == '#') {
                    text += number;
                } else {
                    text += *c;
                }
            }
        }
        return text;
    }();
    return source;
}

struct ScriptRun {
    ScriptRun() { resetScriptContext(); }
    ~ScriptRun() { releaseScriptContext(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
};

// Compiles as the executive's compile entries do; the parser's result, 0 on success.
int compile(const std::string& source) {
    TPointer<InstructionList> list = newInstructionList();
    Zelo::Kor::Stream::MemoryRead reader;
    reader.open(source.data(), static_cast<std::uint32_t>(source.size()));
    Input input(&reader);
    Asm assembler;
    assembler.setInstructionList(list.get());
    int result = 1;
    {
        Parser parser;
        if (parser.init(&input, &assembler, getSymbol(String("bench")))) {
            result = parser.parse();
        }
    }
    assembler.emptyLinkMap();
    assembler.setInstructionList(nullptr);
    return result;
}

double compileSecondsOurs(const std::string& source) {
    const double start = BenchMain::threadSeconds();
    if (compile(source) != 0) {
        throw std::runtime_error("the generated source did not compile");
    }
    return BenchMain::threadSeconds() - start;
}

double dukSeconds(const std::string& path) {
    const BenchChild::ChildRun run = BenchChild::runChild({"duk", path});
    if (!run.succeeded) {
        throw std::runtime_error("duk failed on " + path);
    }
    return run.cpuSeconds;
}

// duk's start-up and exit: the median over runs on an empty file.
double dukStartUp() {
    const BenchFiles::TemporaryFile empty("", ".js");
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        times.push_back(dukSeconds(empty.path()));
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void compileAgainstDuk(benchmark::State& state) {
    ScriptRun run;
    const std::string& source = generatedSource();
    const double megabytes = static_cast<double>(source.size()) / 1e6;
    double ours = 0;
    double duk = 0;
    try {
        const BenchFiles::TemporaryFile wrapped("function neverCalled() {\n" + source + "\n}\n", ".js");
        const double startUp = dukStartUp();
        for (auto _ : state) {
            const double seconds = compileSecondsOurs(source);
            ours += seconds;
            duk += std::max(dukSeconds(wrapped.path()) - startUp, 1e-9);
            state.SetIterationTime(seconds);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const auto count = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["MB/s"] = megabytes * count / ours;
    state.counters["duk_MB/s"] = megabytes * count / duk;
    state.counters["vs_duk"] = ours / duk;
}

} // namespace

int main(int argc, char** argv) {
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("compile", compileAgainstDuk));
    return BenchMain::runBenchmarks(argc, argv);
}

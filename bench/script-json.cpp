// JSON decoding and encoding of a generated 10 MB document: the JSON extension against Debian's
// `duk` (JSON.parse, JSON.stringify) and Python's json module (loads, dumps), in the same run.
// Ours is the processor time of the decoding native, and of the script encoder JSON.encode, in
// this thread. A peer's time is its processor time less that of the same program stopped just
// before the measured step (reading the text, and for encoding decoding it), the median of
// three runs each. Counters: vs_PEER, our time over the peer's (above 1: ours is slower).
// Each repetition measures once with each; read the medians.

#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "bench/temporary-file.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/json/json-decoder.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Nuvra::Script;

namespace {

constexpr std::size_t documentSize = 10 << 20;

// Records of every kind of value: numbers whole and not, texts with an escape and a two-byte
// character, Booleans, null, nested arrays and objects. No single quote, so duk can take the
// text as a string literal with its backslashes doubled.
const std::string& document() {
    static const std::string text = [] {
        std::string json = "[";
        for (int i = 0; json.size() < documentSize; ++i) {
            const std::string n = std::to_string(i);
            json += (i > 0 ? "," : "");
            json += "{\"id\":" + n + ",\"name\":\"user " + n +
                    " caf\xc3\xa9\",\"active\":" + (i % 3 == 0 ? "true" : "false") +
                    ",\"score\":" + std::to_string(i % 997) + "." + std::to_string(i % 89 + 10) +
                    ",\"ratio\":-" + std::to_string(i % 7) + ".5e-3,\"note\":null," +
                    "\"tags\":[\"a\",\"bb\",\"tab\\t" + n +
                    "\"],\"position\":{\"x\":" + std::to_string(i % 640) +
                    ",\"y\":" + std::to_string(i % 480) + ",\"path\":[1,2,[3,4,{\"z\":" + n + "}]]}}";
        }
        return json + "]";
    }();
    return text;
}

struct Peer {
    std::string name;
    std::string extension;
    // The program's text up to the measured step, and the step; the program prints nothing.
    std::string head;
    std::string decode;
    std::string encode;
};

std::string literal(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\\' ? std::string(2, c) : std::string(1, c);
    }
    return quoted + "'";
}

std::vector<Peer> peers(const std::string& documentPath) {
    return {
        {"duk", ".js", "var text = " + literal(document()) + ";\n", "var value = JSON.parse(text);\n",
         "var copy = JSON.stringify(value);\n"},
        {"python", ".py", "import json\ntext = open('" + documentPath + "', encoding='utf-8').read()\n",
         "value = json.loads(text)\n",
         "copy = json.dumps(value, ensure_ascii=False, separators=(',', ':'))\n"},
    };
}

std::string programOf(const Peer& peer) {
    return peer.name == "duk" ? "duk" : "python3";
}

double childSeconds(const std::string& program, const std::string& path) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        const BenchChild::ChildRun child = BenchChild::runChild({program, path});
        if (!child.succeeded) {
            throw std::runtime_error(program + " failed on " + path);
        }
        times.push_back(child.cpuSeconds);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The peer's time for the step that follows `before`.
double peerSeconds(const Peer& peer, const std::string& before, const std::string& step) {
    const BenchFiles::TemporaryFile base(before, peer.extension);
    const BenchFiles::TemporaryFile measured(before + step, peer.extension);
    return std::max(
        childSeconds(programOf(peer), measured.path()) - childSeconds(programOf(peer), base.path()), 1e-9);
}

// The thread's executive with the JSON extension loaded, for the script encoder.
class JsonExecutive {
public:
    JsonExecutive() {
        initScriptMemory();
        if (!initExecutive(0, nullptr, Extension::registerBuiltInExtensions) ||
            !executeString("Script.requireExtension(\"JSON\");")) {
            throw std::runtime_error("the JSON extension did not load");
        }
    }
    ~JsonExecutive() { endExecutive(); }
    JsonExecutive(const JsonExecutive&) = delete;
    JsonExecutive& operator=(const JsonExecutive&) = delete;
};

TPointer<Variable> decodeDocument() {
    const std::string& text = document();
    TPointer<Variable> value =
        Extension::JSON::decode(String(text.data(), static_cast<std::uint32_t>(text.size())));
    if (!value) {
        throw std::runtime_error("the document did not decode");
    }
    return value;
}

double decodeSecondsOurs() {
    const double start = BenchMain::threadSeconds();
    decodeDocument();
    return BenchMain::threadSeconds() - start;
}

double encodeSecondsOurs() {
    getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String("value"))) = decodeDocument().get();
    const double start = BenchMain::threadSeconds();
    if (!executeString("var copy = JSON.encode(value);")) {
        throw std::runtime_error("the document did not encode");
    }
    const double seconds = BenchMain::threadSeconds() - start;
    executeString("copy = null; value = null;");
    return seconds;
}

void measure(benchmark::State& state, bool encoding) {
    std::map<std::string, double> peerTotals;
    double ours = 0;
    try {
        const JsonExecutive executive;
        const BenchFiles::TemporaryFile documentFile(document(), ".json");
        for (auto _ : state) {
            const double seconds = encoding ? encodeSecondsOurs() : decodeSecondsOurs();
            ours += seconds;
            for (const Peer& peer : peers(documentFile.path())) {
                peerTotals[peer.name] += encoding ? peerSeconds(peer, peer.head + peer.decode, peer.encode)
                                                  : peerSeconds(peer, peer.head, peer.decode);
            }
            state.SetIterationTime(seconds);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
    for (const auto& [name, total] : peerTotals) {
        state.counters["vs_" + name] = ours / total;
    }
}

} // namespace

int main(int argc, char** argv) {
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("json_decode", measure, false));
    BenchMain::repeatForMedians(benchmark::RegisterBenchmark("json_encode", measure, true));
    return BenchMain::runBenchmarks(argc, argv);
}

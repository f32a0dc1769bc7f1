// The cost of single instructions. A no-op is timed on a list of nothing but no-ops; an
// addition, a call and return, and a throw and catch are timed in script: a function whose
// loop repeats the statement `copies` times, less the same loop without it, per statement.
// Counters: ns_per_statement, instructions (those one statement executes, counted),
// ns_per_instruction, and vs_duk, the statement's cost over duk's for the same script text.
// Every time is processor time, so the load of a shared machine barely moves it.

#include "base/system/file-descriptor.hpp"
#include "bench/benchmark-main.hpp"
#include "bench/child-process.hpp"
#include "script/compiler/asm.hpp"
#include "script/runtime/executive/emitted-kinds.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/run-loop.hpp"
#include "script/runtime/vm/script-memory.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <unordered_map>

using namespace Nuvra::Script;

namespace {

std::string lastError() {
    return std::string(getExecutive().errorText.view());
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

constexpr int nopCount = 10'000;

void nop(benchmark::State& state) {
    const TPointer<InstructionList> program(newInstructionList());
    Asm assembler;
    assembler.setInstructionList(program.get());
    // The peephole rules would drop the no-ops this list is made of.
    assembler.setOptimizing(false);
    for (int i = 0; i < nopCount; ++i) {
        assembler.assemble(EmittedKind::nop, {});
    }
    assembler.assemble(EmittedKind::pushUndefined, {});
    assembler.assemble(EmittedKind::stop, {});

    const TPointer<InstructionContext> context(InstructionContext::newContext());
    context->initSymbols();
    context->pushFunction()->thisObject = getValueUndefined().get();
    context->instructionList = program.get();
    double total = 0;
    for (auto _ : state) {
        context->state = runStateFinished;
        context->pc = program->getHead();
        const double start = threadCpuSeconds();
        if (runLoop(*context) != runStateFinished) {
            state.SkipWithError("the no-op program failed");
            return;
        }
        const double elapsed = threadCpuSeconds() - start;
        total += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double instructions = static_cast<double>(state.iterations()) * (nopCount + 2);
    state.counters["ns_per_instruction"] = total * 1e9 / instructions;
}

// A statement repeated inside a loop; `setUp` declares what it uses (a, b and x are locals).
// The loop counts make each run long enough that a process start is lost in the noise.
struct Statement {
    const char* name;
    const char* setUp;
    const char* text;
    const char* callee; // a function the statement calls, whose instructions also run
    int hostLoops;
    int peerLoops;
};

constexpr int copies = 10;

std::string functionText(const char* name, const std::string& body) {
    return std::string("function ") + name + "(n) { var a = 1; var b = 2; var x = 0; " +
           "for (var i = 0; i < n; i++) { " + body + " } return x; }\n";
}

std::string definitions(const Statement& statement) {
    std::string body;
    for (int i = 0; i < copies; ++i) {
        body += statement.text;
        body += ' ';
    }
    return statement.setUp + std::string("\n") + functionText("benchBase", "") +
           functionText("benchBody", body);
}

// Counts the instructions that runs execute: while it lives, every instruction of the named
// functions goes through a counting procedure that hands on to its own.
class ExecutionCounter {
public:
    explicit ExecutionCounter(std::initializer_list<const char*> functions) {
        for (const char* name : functions) {
            wrapFunction(name);
        }
    }
    ~ExecutionCounter() {
        for (const auto& [node, procedure] : originals) {
            // A procedure that rewrote itself while counted keeps what it wrote.
            if (node->value.procedure == counting) {
                node->value.procedure = procedure;
            }
        }
        originals.clear();
    }
    ExecutionCounter(const ExecutionCounter&) = delete;
    ExecutionCounter& operator=(const ExecutionCounter&) = delete;

    // The instructions that `call` executes.
    static double executed(const std::string& call) {
        executedCount = 0;
        if (!executeString(call.c_str())) {
            throw std::runtime_error("script failed: " + lastError());
        }
        return static_cast<double>(executedCount);
    }

private:
    static void counting(InstructionContext* context, Variable* operand) {
        ++executedCount;
        originals.at(context->pc)(context, operand);
    }

    static void wrapFunction(const char* name) {
        Variable* value = getGlobalObject()->operatorReference(getSymbol(String(name)));
        if (!isVariable<VariableVmFunction>(value)) {
            throw std::runtime_error(std::string(name) + " is no script function");
        }
        const auto* function = static_cast<VariableVmFunction*>(value);
        for (InstructionNode* node = function->entryPc; node != nullptr; node = nextInstruction(node)) {
            originals.emplace(node, node->value.procedure);
            node->value.procedure = counting;
            if (node == function->endPc) {
                return;
            }
        }
    }

    static inline std::unordered_map<InstructionNode*, InstructionProcedure> originals;
    static inline std::uint64_t executedCount = 0;
};

// Instructions one statement executes, its callee's included: one pass of each loop, less.
double instructionsPerStatement(const Statement& statement) {
    ExecutionCounter counter = statement.callee != nullptr
                                   ? ExecutionCounter{"benchBase", "benchBody", statement.callee}
                                   : ExecutionCounter{"benchBase", "benchBody"};
    return (ExecutionCounter::executed("benchBody(1);") - ExecutionCounter::executed("benchBase(1);")) /
           copies;
}

double hostRun(const char* function, int loops) {
    const std::string call = std::string(function) + "(" + std::to_string(loops) + ");";
    const double start = threadCpuSeconds();
    if (!executeString(call.c_str())) {
        throw std::runtime_error("script failed: " + lastError());
    }
    return threadCpuSeconds() - start;
}

// A script file for the peer, removed when done.
class PeerScript {
public:
    explicit PeerScript(const std::string& text) {
        char name[] = "/tmp/bench-script-XXXXXX.js";
        const Zelo::Kor::System::FileDescriptor file(mkstemps(name, 3));
        if (file.get() < 0) {
            throw std::runtime_error("cannot create a script file");
        }
        path = name;
        if (::write(file.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::remove(path.c_str());
            throw std::runtime_error("cannot write a script file");
        }
    }
    ~PeerScript() { std::remove(path.c_str()); }
    PeerScript(const PeerScript&) = delete;
    PeerScript& operator=(const PeerScript&) = delete;
    const std::string& name() const { return path; }

private:
    std::string path;
};

double peerRun(const PeerScript& script) {
    const BenchChild::ChildRun run = BenchChild::runChild({"duk", script.name()});
    if (!run.succeeded) {
        throw std::runtime_error("duk failed");
    }
    return run.cpuSeconds;
}

void measureStatement(benchmark::State& state, const Statement& statement) {
    const std::string text = definitions(statement);
    if (!executeString(text.c_str())) {
        state.SkipWithError(lastError().c_str());
        return;
    }
    const std::string peerLoop = "(" + std::to_string(statement.peerLoops) + ");\n";
    const PeerScript peerBase(text + "benchBase" + peerLoop);
    const PeerScript peerBody(text + "benchBody" + peerLoop);
    double hostTime = 0;
    double peerTime = 0;
    for (auto _ : state) {
        const double body = hostRun("benchBody", statement.hostLoops);
        hostTime += body - hostRun("benchBase", statement.hostLoops);
        peerTime += peerRun(peerBody) - peerRun(peerBase);
        state.SetIterationTime(body);
    }
    const double instructions = instructionsPerStatement(statement);
    const double statements = static_cast<double>(state.iterations()) * copies;
    const double nsPerStatement = hostTime * 1e9 / (statements * statement.hostLoops);
    const double peerNsPerStatement = peerTime * 1e9 / (statements * statement.peerLoops);
    state.counters["ns_per_statement"] = nsPerStatement;
    state.counters["instructions"] = instructions;
    state.counters["ns_per_instruction"] = nsPerStatement / instructions;
    state.counters["vs_duk"] = peerNsPerStatement > 0 ? nsPerStatement / peerNsPerStatement : 0;
}

void measure(benchmark::State& state, const Statement& statement) {
    try {
        measureStatement(state, statement);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    initScriptMemory();
    if (!initExecutive(argc, argv, nullptr)) {
        std::fprintf(stderr, "%s\n", lastError().c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("nop", nop)->UseManualTime()->Unit(benchmark::kMicrosecond);
    static const Statement statements[] = {
        {"add", "", "x = a + b;", nullptr, 100'000, 2'000'000},
        {"call_return", "function benchCallee() {}", "benchCallee();", "benchCallee", 20'000, 100'000},
        {"throw_catch", "", "try { throw a; } catch (e) { }", nullptr, 10'000, 50'000},
    };
    for (const Statement& statement : statements) {
        BenchMain::repeatForMedians(benchmark::RegisterBenchmark(statement.name, measure, statement));
    }
    const int result = BenchMain::runBenchmarks(argc, argv);
    endExecutive();
    return result;
}

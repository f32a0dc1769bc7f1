// Script values against their plain C++ peers, measured in one run: number values from the
// thread's pools against glibc malloc, object properties against std::unordered_map, and array
// appends against std::vector.
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

using namespace Nuvra::Script;

namespace {

// One script run around each benchmark body.
struct ScriptRun {
    ScriptRun() { resetScriptContext(); }
    ~ScriptRun() { releaseScriptContext(); }
};

void numberValues(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the script values of the body are gone;
    // the other bodies keep the same order.
    ScriptRun run;
    double sum = 0;
    for (auto _ : state) {
        TPointer<Variable> value(VariableNumber::newVariable(sum));
        // Each value depends on the one before it, so the passes cannot be folded together.
        sum += value->toNumber() + 1;
    }
    benchmark::DoNotOptimize(sum);
}

void mallocPeer(benchmark::State& state) {
    double sum = 0;
    for (auto _ : state) {
        // The block has the size of a script number, although just a double is stored in it, so
        // malloc faces a request of equal size.
        auto* value = static_cast<double*>(std::malloc(sizeof(VariableNumber)));
        *value = sum;
        // Makes the pointer visible outside, or the compiler could remove the malloc and free
        // pair.
        benchmark::DoNotOptimize(value);
        sum += *value + 1;
        std::free(value);
    }
    benchmark::DoNotOptimize(sum);
}

std::vector<Symbol> propertyNames(std::int64_t count) {
    std::vector<Symbol> names;
    for (std::int64_t i = 0; i < count; ++i) {
        // The longest text is "p", a sign and 19 digits, 22 bytes with the terminator.
        char name[24];
        std::snprintf(name, sizeof name, "p%lld", static_cast<long long>(i));
        names.push_back(getSymbol(String(name)));
    }
    return names;
}

void propertyGetSet(benchmark::State& state) {
    ScriptRun run;
    const std::vector<Symbol> names = propertyNames(state.range(0));
    TPointer<VariableObject> object(VariableObject::newVariable());
    TPointer<Variable> value(VariableNumber::newVariable(1));
    for (Symbol name : names) {
        object->operatorReferenceOwnProperty(name) = value.get();
    }
    std::size_t at = 0;
    for (auto _ : state) {
        // Walks the names in turn: with four of them the order is 0, 1, 2, 3, 0. The count must
        // not be zero, which the registered range starting at 1 ensures.
        const Symbol name = names[at++ % names.size()];
        object->operatorReferenceOwnProperty(name) = object->operatorReference(name);
    }
}

void propertyGetSetPeer(benchmark::State& state) {
    std::unordered_map<Symbol, double> object;
    std::vector<Symbol> names;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        // Keys are made straight from numbers, so the peer needs no script run and no symbol
        // lookup by name.
        names.push_back(Symbol(i + 100));
        object[names.back()] = 1;
    }
    std::size_t at = 0;
    for (auto _ : state) {
        const Symbol name = names[at++ % names.size()];
        // The result of find is used unchecked because every name was inserted above.
        object[name] = object.find(name)->second;
        benchmark::DoNotOptimize(object);
    }
}

constexpr std::uint32_t appendCount = 10'000'000;

void arrayAppend(benchmark::State& state) {
    ScriptRun run;
    TPointer<Variable> value(VariableNumber::newVariable(1));
    for (auto _ : state) {
        TPointer<VariableArray> array(VariableArray::newVariable());
        for (std::uint32_t i = 0; i < appendCount; ++i) {
            // Writing at index i, just past the last element, is what makes the array grow here.
            array->index(i) = value.get();
        }
        benchmark::DoNotOptimize(array->length());
    }
}

void arrayAppendPeer(benchmark::State& state) {
    ScriptRun run;
    TPointer<Variable> value(VariableNumber::newVariable(1));
    for (auto _ : state) {
        std::vector<TPointer<Variable>> array;
        for (std::uint32_t i = 0; i < appendCount; ++i) {
            // The vector holds the same kind of pointer to a script value, so both sides store a
            // counterpart of the same element.
            array.push_back(value);
        }
        benchmark::DoNotOptimize(array.size());
    }
}

} // namespace

BENCHMARK(numberValues);
BENCHMARK(mallocPeer);
// The argument is the number of properties: 1, 4, 16, 64, 256 and 1024.
BENCHMARK(propertyGetSet)->RangeMultiplier(4)->Range(1, 1024);
BENCHMARK(propertyGetSetPeer)->RangeMultiplier(4)->Range(1, 1024);
// One pass is already ten million appends, so the number of passes is fixed.
BENCHMARK(arrayAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(arrayAppendPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

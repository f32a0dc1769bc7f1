// One-character appends to a string, ours against std::string, in the same run.
#include "base/datastructures/string.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int appendCount = 10'000'000;

// The string is built anew in each pass, so its growth from empty to ten million characters is
// part of the measured time, as it is for the peer.
void appendToTString(benchmark::State& state) {
    for (auto _ : state) {
        Zelo::Kor::DataStructures::TString<char> text;
        for (int i = 0; i < appendCount; ++i) {
            // The low four bits of i pick the letter, from 'a' to 'p' and round again: i = 17
            // gives 1, so 'b'.
            text += static_cast<char>('a' + (i & 15));
        }
        // Keeps the compiler from dropping the appends as work without a result.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * appendCount);
}

void appendToStdString(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < appendCount; ++i) {
            text += static_cast<char>('a' + (i & 15));
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * appendCount);
}

} // namespace

BENCHMARK(appendToTString)->Unit(benchmark::kMillisecond);
BENCHMARK(appendToStdString)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

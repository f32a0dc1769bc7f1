// Pool hand-out and return against glibc malloc and free of the same size, on one thread
// and on 32 at once; each thread works on its own pool.
#include "base/memory/memory-pool-unified.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

using namespace Zelo::Kor::ManagedMemory;

namespace {

constexpr std::size_t blockBytes = 64;
constexpr int burst = 16;

void poolPairs(benchmark::State& state) {
    using Pool = TMemoryPoolUnifiedThreadImplement<blockBytes>;
    void* blocks[burst];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = Pool::newMemory();
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks) {
            Pool::deleteMemory(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

// Zeroed as well, as the pool's blocks are; malloc and memset keep glibc's thread cache in play.
void mallocPairs(benchmark::State& state) {
    void* blocks[burst];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = std::memset(std::malloc(blockBytes), 0, blockBytes);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks) {
            std::free(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

BENCHMARK(poolPairs)->Threads(1)->Threads(32)->UseRealTime();
BENCHMARK(mallocPairs)->Threads(1)->Threads(32)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

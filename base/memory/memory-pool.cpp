/*
 * Moves blocks between a thread's pool lists and the memory behind them. A trim detaches a chain
 * from the free list, the reserve keeps what fits, and trimToReserve frees the rest. New blocks
 * come from a static region shared by the threads until a request no longer fits there, then from
 * malloc. Chains run through the first word of each block. The lists carry no lock because a pool
 * belongs to one thread, while the region's counter is atomic.
 */
#include "base/memory/memory-pool.hpp"

#include "base/memory/process-registry.hpp"

#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace Zelo::Kor::ManagedMemory {

// The trim starts at 24 entries and takes 16, so 8 stay for the next requests. The link of the
// last entry taken must be cut, or the chain would run on into the entries that stay in the pool.
void* MemoryPool::detachTrimChain() noexcept {
    void* chain = freeHead;
    void* last = nullptr;
    for (std::int32_t i = 0; i < trimCount; ++i) {
        if (freeHead == nullptr) {
            freeCount = 0;
            break;
        }
        last = freeHead;
        freeHead = nextInChain(freeHead);
        --freeCount;
    }
    if (last == nullptr) {
        return nullptr;
    }
    *static_cast<void**>(last) = nullptr;
    return chain;
}

void* MemoryPool::keepInReserve(void* chain, std::size_t blockSize) noexcept {
    // Rounds down: entries of 64 bytes give 4194304 / 64 = 65536 places. blockSize must not be
    // zero.
    const std::size_t limit = reserveBytes / blockSize;
    while (chain != nullptr && reserveCount < limit) {
        // Read before the link is overwritten to point into the reserve; otherwise the rest of the
        // chain would be lost.
        void* next = nextInChain(chain);
        *static_cast<void**>(chain) = reserveHead;
        reserveHead = chain;
        ++reserveCount;
        chain = next;
    }
    return chain;
}

void MemoryPool::trimToReserve(std::size_t blockSize) noexcept {
    freeBlockChain(keepInReserve(detachTrimChain(), blockSize));
}

void* MemoryPool::takeReserved() noexcept {
    void* block = reserveHead;
    if (block != nullptr) {
        reserveHead = nextInChain(block);
        --reserveCount;
    }
    return block;
}

void* createMemoryPool() {
    return new MemoryPool{};
}

namespace {

// The first pool blocks of the process are carved in order from one zeroed region and never go
// to the heap: a program's start fills its pools with a few thousand small blocks, which the
// heap hands out, and takes back at exit, at a few hundred instructions each. A region block
// that a pool lets go is dropped, so the region bounds what this holds. The address sanitizer
// sees every block on the heap, where it can guard each one.
#if defined(__SANITIZE_ADDRESS__)
#define ZELO_HEAP_BLOCKS_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELO_HEAP_BLOCKS_ONLY 1
#endif
#endif
#ifdef ZELO_HEAP_BLOCKS_ONLY
constexpr std::size_t startRegionBytes = 0;
#else
constexpr std::size_t startRegionBytes = std::size_t{512} << 10;
#endif
// At least one byte long, since standard C++ has no arrays of length zero.
alignas(std::max_align_t) unsigned char startRegion[startRegionBytes > 0 ? startRegionBytes : 1];
std::atomic<std::size_t> startRegionUsed{0};

void* takeFromStartRegion(std::size_t size) noexcept {
    constexpr std::size_t alignment = alignof(std::max_align_t);
    // Rounds up so that the next block starts aligned too: with an alignment of 16, a size of 40
    // becomes 55 & ~15 = 48.
    const std::size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    std::size_t used = startRegionUsed.load(std::memory_order_relaxed);
    // `used` never passes startRegionBytes, so the subtraction cannot wrap. A failed exchange
    // reloads `used`, and the fit is tested again. Relaxed order is enough: the counter only hands
    // out separate ranges and publishes no data.
    while (rounded <= startRegionBytes - used) {
        if (startRegionUsed.compare_exchange_weak(used, used + rounded, std::memory_order_relaxed)) {
            return startRegion + used;
        }
    }
    return nullptr;
}

bool isInStartRegion(const void* block) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto start = reinterpret_cast<std::uintptr_t>(startRegion);
    // The first test keeps the unsigned subtraction from wrapping for addresses below the region.
    return address >= start && address - start < startRegionBytes;
}

} // namespace

void* allocateBlock(std::size_t size) {
    // A region too full for this size can still serve a smaller request later.
    if (void* block = takeFromStartRegion(size)) {
        return block;
    }
    void* block = std::malloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void freeBlock(void* block) noexcept {
    // Region blocks did not come from malloc, so std::free must not see them.
    if (!isInStartRegion(block)) {
        std::free(block);
    }
}

void freeBlockChain(void* chain) noexcept {
    while (chain != nullptr) {
        // The link lies inside the block and has to be read before the block is freed.
        void* next = nextInChain(chain);
        freeBlock(chain);
        chain = next;
    }
}

void destroySizeClassPool(void* instance, std::atomic<std::uint32_t>& slotIndex) noexcept {
    auto* pool = static_cast<MemoryPool*>(instance);
    freeBlockChain(pool->freeHead);
    freeBlockChain(pool->reserveHead);
    threadSlotClear(slotIndex.load(std::memory_order_relaxed), pool);
    delete pool;
}

std::string deleteMemoryErrorTextOf(const char* typeName) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), &std::free);
    return std::string("deleteMemory without initialization ") + (status == 0 ? readable.get() : typeName);
}

MemoryPool* poolForFreeSlow(std::atomic<std::uint32_t>& slotIndex, const char* typeName,
                            void (*registration)()) {
    const std::uint32_t index = registrySlotIndexOf(typeName);
    // Index 0 has two meanings here: after shutdown the caller gets null and releases the memory
    // without a pool, while before it the class was never registered, which is an error.
    if (index == 0 && registryIsShutDown()) {
        return nullptr;
    }
    if (index == 0) {
        throw std::runtime_error(deleteMemoryErrorTextOf(typeName));
    }
    slotIndex.store(index, std::memory_order_relaxed);
    return static_cast<MemoryPool*>(slotLookup(slotIndex, registration));
}

} // namespace Zelo::Kor::ManagedMemory

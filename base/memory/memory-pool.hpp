#pragma once

#include "base/memory/thread-memory.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelo::Kor::ManagedMemory {

// One thread's free list of one pool class. Each entry begins with a pointer-sized link.
struct MemoryPool {
    static constexpr std::int32_t growStep = 8;
    static constexpr std::int32_t trimAt = 24;
    static constexpr std::int32_t trimCount = 16;

    // Up to this many bytes of the entries that trims detach (a size class's blocks, a typed
    // pool's built nodes) wait here for the next growth instead of going back to the heap or the
    // size class, so that a burst repeated (a structure of many thousand values built and dropped
    // again) does not pay for them each time. Small blocks given back to the heap would stay in
    // the process anyway.
    static constexpr std::size_t reserveBytes = std::size_t{4} << 20;

    void* freeHead = nullptr;
    std::int32_t freeCount = 0;
    void* reserveHead = nullptr;
    std::size_t reserveCount = 0;

    // True when the list has just reached the trim threshold.
    bool push(void* link) noexcept {
        *static_cast<void**>(link) = freeHead;
        freeHead = link;
        return ++freeCount == trimAt;
    }
    void* pop() noexcept {
        void* link = freeHead;
        freeHead = *static_cast<void**>(link);
        --freeCount;
        return link;
    }
    // Detaches up to trimCount entries from the head; returns them as a null-ended chain.
    void* detachTrimChain() noexcept;
    // Moves entries of `chain` into the reserve while it has room for blockSize-byte entries;
    // returns the rest of the chain.
    void* keepInReserve(void* chain, std::size_t blockSize) noexcept;
    // The trim of a pool of blockSize-byte blocks: what the reserve has no room for goes to the heap.
    void trimToReserve(std::size_t blockSize) noexcept;
    // A reserved block, or null when the reserve is empty.
    void* takeReserved() noexcept;
};

inline void* nextInChain(void* link) noexcept {
    return *static_cast<void**>(link);
}

void* createMemoryPool();
// A block of `size` bytes, not cleared: a pool clears each block as it hands it out.
void* allocateBlock(std::size_t size);
// Gives a block of allocateBlock back.
void freeBlock(void* block) noexcept;
// Gives a chain of such blocks (linked through their first word) back.
void freeBlockChain(void* chain) noexcept;
void destroySizeClassPool(void* pool, std::atomic<std::uint32_t>& slotIndex) noexcept;

std::string deleteMemoryErrorTextOf(const char* typeName);

// The calling thread's pool for a free. A class that no thread registered has no pool to
// take the memory: that is the "deleteMemory without initialization" error. A class that
// only other threads registered is registered here on the spot, so no block is lost.
// Null only after the process registry has shut down.
MemoryPool* poolForFreeSlow(std::atomic<std::uint32_t>& slotIndex, const char* typeName,
                            void (*registration)());

inline MemoryPool* poolForFree(std::atomic<std::uint32_t>& slotIndex, const char* typeName,
                               void (*registration)()) {
    if (slotIndex.load(std::memory_order_relaxed) == 0) {
        return poolForFreeSlow(slotIndex, typeName, registration);
    }
    return static_cast<MemoryPool*>(slotLookup(slotIndex, registration));
}

} // namespace Zelo::Kor::ManagedMemory

#include "base/memory/memory-pool.hpp"

#include "base/memory/process-registry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace Zelo::Kor::ManagedMemory {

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

void MemoryPool::trimToReserve(std::size_t blockSize) noexcept {
    void* chain = detachTrimChain();
    const std::size_t limit = reserveBytes / blockSize;
    while (chain != nullptr && reserveCount < limit) {
        void* next = nextInChain(chain);
        *static_cast<void**>(chain) = reserveHead;
        reserveHead = chain;
        ++reserveCount;
        chain = next;
    }
    freeBlockChain(chain);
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

void* allocateZeroedBlock(std::size_t size) {
    void* block = std::calloc(1, size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void freeBlockChain(void* chain) noexcept {
    while (chain != nullptr) {
        void* next = nextInChain(chain);
        std::free(chain);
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
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), &std::free);
    return std::string("deleteMemory without initialization ") + (status == 0 ? readable.get() : typeName);
}

MemoryPool* poolForFreeSlow(std::atomic<std::uint32_t>& slotIndex, const char* typeName,
                            void (*registration)()) {
    const std::uint32_t index = registrySlotIndexOf(typeName);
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

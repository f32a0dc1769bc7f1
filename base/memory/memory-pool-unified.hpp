#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

namespace Zelo::Kor::ManagedMemory {

// The calling thread's pool of zeroed N-byte blocks (cleanup level 1). It also serves as
// the allocator of a class of at most N bytes: newObject constructs on each hand-out and
// the class's header then destroys the object on its last release.
template <std::size_t N> class TMemoryPoolUnifiedThreadImplement {
public:
    // The link lies before the payload; the payload keeps the heap's alignment.
    static constexpr std::size_t payloadOffset = alignof(std::max_align_t);
    static constexpr std::size_t blockSize = payloadOffset + N;

    static inline std::atomic<std::uint32_t> slotIndex{0};

    static const char* typeName() noexcept { return typeid(TMemoryPoolUnifiedThreadImplement).name(); }

    static void registerThread() {
        threadRegister(typeName(), slotIndex, cleanupLevelSizeClass, nullptr, &createMemoryPool,
                       &destroyThread);
    }

    // The calling thread's pool, or null when it has none; registers nothing.
    static MemoryPool* threadPool() noexcept { return static_cast<MemoryPool*>(slotPeek(slotIndex)); }

    static void* newMemory() {
        auto* pool = static_cast<MemoryPool*>(slotLookup(slotIndex, &registerThread));
        void* payload = pool != nullptr ? popFree(*pool) : payloadOf(allocateBlock(blockSize));
        std::memset(payload, 0, N);
        return payload;
    }

    template <class T, class... Arguments> static T* newObject(Arguments&&... arguments) {
        static_assert(sizeof(T) <= N && alignof(T) <= payloadOffset);
        void* payload = newMemory();
        T* object;
        try {
            object = ::new (payload) T(std::forward<Arguments>(arguments)...);
        } catch (...) {
            deleteMemory(payload);
            throw;
        }
        Object& header = *object;
        header.deleteMemory = &deleteObject<T>;
        header.memoryThis = object;
        return object;
    }

    static void deleteMemory(void* payload) {
        MemoryPool* pool = poolForFree(slotIndex, typeName(), &registerThread);
        if (pool == nullptr) {
            freeBlock(blockOf(payload));
            return;
        }
        pushFree(*pool, payload);
    }

    template <class T> static void deleteObject(void* memoryThis) {
        T* object = static_cast<T*>(memoryThis);
        Object& header = *object;
        header.deleteMemory = nullptr;
        header.memoryThis = nullptr;
        std::destroy_at(object);
        deleteMemory(memoryThis);
    }

    static void* popFree(MemoryPool& pool) {
        if (pool.freeHead == nullptr) {
            grow(pool);
        }
        return payloadOf(pool.pop());
    }

    static void pushFree(MemoryPool& pool, void* payload) {
        if (pool.push(blockOf(payload))) {
            pool.trimToReserve(blockSize);
        }
    }

    // Out of line, so that taking a block stays short.
    [[gnu::noinline]] static void grow(MemoryPool& pool) {
        for (std::int32_t i = 0; i < MemoryPool::growStep; ++i) {
            void* block = pool.takeReserved();
            (void)pool.push(block != nullptr ? block : allocateBlock(blockSize));
        }
    }

    static std::string deleteMemoryErrorText() { return deleteMemoryErrorTextOf(typeName()); }

private:
    static void* payloadOf(void* block) noexcept { return static_cast<char*>(block) + payloadOffset; }
    static void* blockOf(void* payload) noexcept { return static_cast<char*>(payload) - payloadOffset; }
    static void destroyThread(void* pool) noexcept { destroySizeClassPool(pool, slotIndex); }
};

} // namespace Zelo::Kor::ManagedMemory

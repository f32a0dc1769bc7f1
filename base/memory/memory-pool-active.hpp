#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/memory-pool-unified.hpp"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

namespace Zelo::Kor::ManagedMemory {

// The calling thread's pool of constructed T objects (cleanup level 2). Objects stay
// constructed while they wait and are reset when they come back: by T::memoryPoolReset()
// when T has one, otherwise by destroying and constructing the object again. The release
// step, at thread exit and for trimmed nodes that the pool's reserve has no room for, is T's
// destructor; T::registerMemoryDependencies(), when present, registers what T needs before the
// pool itself.
template <class T> class TMemoryPoolActiveThreadImplement {
public:
    static constexpr std::size_t objectOffset = alignof(T) > sizeof(void*) ? alignof(T) : sizeof(void*);
    using BlockPool = TMemoryPoolUnifiedThreadImplement<objectOffset + sizeof(T)>;

    static inline std::atomic<std::uint32_t> slotIndex{0};

    static const char* typeName() noexcept { return typeid(TMemoryPoolActiveThreadImplement).name(); }

    static void registerThread() {
        BlockPool::registerThread();
        threadRegister(typeName(), slotIndex, cleanupLevelTyped, memoryDependenciesOf<T>(), &createMemoryPool,
                       &destroyThread);
    }

    static MemoryPool* threadPool() noexcept { return static_cast<MemoryPool*>(slotPeek(slotIndex)); }

    // A constructed T with a zero count that nothing links to.
    static T* newMemory() {
        ++threadMemory.pooledObjects;
        auto* pool = static_cast<MemoryPool*>(slotLookup(slotIndex, &registerThread));
        if (pool == nullptr) {
            return objectOf(makeNode());
        }
        return popFree(*pool);
    }

    static void deleteMemory(void* memoryThis) {
        T* object = static_cast<T*>(memoryThis);
        --threadMemory.pooledObjects;
        MemoryPool* pool = poolForFree(slotIndex, typeName(), &registerThread);
        if (pool == nullptr) {
            releaseNode(object);
            return;
        }
        pushFree(*pool, object);
    }

    static T* popFree(MemoryPool& pool) {
        if (pool.freeHead == nullptr) {
            grow(pool);
        }
        return objectOf(pool.pop());
    }

    static void pushFree(MemoryPool& pool, T* object) {
        if (!reset(object)) {
            return;
        }
        if (pool.push(linkOf(object))) {
            trim(pool);
        }
    }

    // The rare steps stay out of line, so that taking and giving back an object stay short.
    // Nodes that a trim kept, built and reset, serve first.
    [[gnu::noinline]] static void grow(MemoryPool& pool) {
        for (std::int32_t i = 0; i < MemoryPool::growStep; ++i) {
            void* node = pool.takeReserved();
            (void)pool.push(node != nullptr ? node : makeNode());
        }
    }

    static std::string deleteMemoryErrorText() { return deleteMemoryErrorTextOf(typeName()); }

private:
    static T* objectOf(void* link) noexcept {
        return std::launder(reinterpret_cast<T*>(static_cast<char*>(link) + objectOffset));
    }
    static void* linkOf(T* object) noexcept { return reinterpret_cast<char*>(object) - objectOffset; }

    static void setHeader(T* object) noexcept {
        Object& header = *object;
        header.deleteMemory = &deleteMemory;
        header.memoryThis = object;
    }

    // Builds a T in a node; a failed construction gives the block back.
    static void constructAt(void* link) {
        try {
            setHeader(::new (static_cast<char*>(link) + objectOffset) T());
        } catch (...) {
            BlockPool::deleteMemory(link);
            throw;
        }
    }

    // The trimmed nodes wait in the pool's bounded reserve as they are, built and reset: a burst
    // repeated (an array of numbers filled and dropped again) then neither destroys nor builds
    // them again.
    [[gnu::noinline]] static void trim(MemoryPool& pool) {
        releaseChain(pool.keepInReserve(pool.detachTrimChain(), BlockPool::blockSize));
    }

    [[gnu::noinline]] static void* makeNode() {
        void* link = BlockPool::newMemory();
        constructAt(link);
        return link;
    }

    // T's release step: the object is destroyed and its block goes back to the size class.
    [[gnu::noinline]] static void releaseNode(T* object) {
        Object& header = *object;
        header.deleteMemory = nullptr;
        header.memoryThis = nullptr;
        void* link = linkOf(object);
        std::destroy_at(object);
        BlockPool::deleteMemory(link);
    }

    static void releaseChain(void* chain) {
        while (chain != nullptr) {
            void* next = nextInChain(chain);
            releaseNode(objectOf(chain));
            chain = next;
        }
    }

    // False when the object could not be built again for lack of memory: its block is then back
    // in the size class. A free must not throw, least of all while a failed allocation unwinds.
    static bool reset(T* object) {
        if constexpr (requires { object->memoryPoolReset(); }) {
            object->memoryPoolReset();
        } else {
            void* link = linkOf(object);
            std::destroy_at(object);
            try {
                constructAt(link);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        return true;
    }

    // Objects released by a destructor here may come back to this same pool; the loop
    // takes them too, so every node reaches the size class before the pool goes.
    static void destroyThread(void* instance) noexcept {
        auto* pool = static_cast<MemoryPool*>(instance);
        for (;;) {
            void* node = pool->freeHead != nullptr ? pool->pop() : pool->takeReserved();
            if (node == nullptr) {
                break;
            }
            releaseNode(objectOf(node));
        }
        threadSlotClear(slotIndex.load(std::memory_order_relaxed), pool);
        delete pool;
    }
};

} // namespace Zelo::Kor::ManagedMemory

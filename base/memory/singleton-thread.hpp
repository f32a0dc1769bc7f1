#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/thread-memory.hpp"

#include <typeinfo>

namespace Zelo::Kor::ManagedMemory {

// One T per thread, built from the heap on first use and destroyed at thread exit
// (cleanup level 3). The registry holds one count on it, so the instance lives on while
// something else still holds it. A class that declares
// `static constexpr bool singletonThreadCounted = false` is held without a count and is
// deleted outright at thread exit; no release ever frees it.
template <class T> class TSingletonThread {
public:
    static inline std::atomic<std::uint32_t> slotIndex{0};

    static const char* typeName() noexcept { return typeid(TSingletonThread).name(); }

    static T* instance() { return static_cast<T*>(slotLookup(slotIndex, &registerThread)); }

    // The calling thread's instance, or null when it has none yet; builds nothing.
    static T* peek() noexcept { return static_cast<T*>(slotPeek(slotIndex)); }

    static void registerThread() {
        threadRegister(typeName(), slotIndex, cleanupLevelSingleton, memoryDependenciesOf<T>(), &create,
                       &destroy);
    }

private:
    static constexpr bool counted() {
        if constexpr (requires { T::singletonThreadCounted; }) {
            return T::singletonThreadCounted;
        } else {
            return true;
        }
    }

    static void* create() {
        T* object = new T();
        if constexpr (counted()) {
            Object& header = *object;
            header.referenceCount = 1;
            header.deleteMemory = &deleteInstance;
            header.memoryThis = object;
        }
        return object;
    }

    static void deleteInstance(void* memoryThis) { delete static_cast<T*>(memoryThis); }

    static void destroy(void* instance) noexcept {
        T* object = static_cast<T*>(instance);
        if constexpr (counted()) {
            static_cast<Object*>(object)->releaseReference();
        } else {
            delete object;
        }
        threadSlotClear(slotIndex.load(std::memory_order_relaxed), instance);
    }
};

} // namespace Zelo::Kor::ManagedMemory

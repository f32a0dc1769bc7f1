#pragma once

#include "base/memory/process-registry.hpp"

#include <atomic>
#include <typeinfo>

namespace Zelo::Kor::ManagedMemory {

// One T per process: the first caller builds it while the others wait for its
// publication; it is deleted at process exit, newest singleton first.
template <class T> class TSingletonProcess {
public:
    static const char* typeName() noexcept { return typeid(TSingletonProcess).name(); }

    static T* instance() {
        if (T* object = published.load(std::memory_order_acquire)) {
            return object;
        }
        return build();
    }

private:
    static T* build() {
        RegistryNode* node = nullptr;
        void* value = nullptr;
        if (!singletonProcessRegister(typeName(), node, value)) {
            published.store(static_cast<T*>(value), std::memory_order_release);
            return static_cast<T*>(value);
        }
        T* object = nullptr;
        try {
            object = new T();
            processCleanupAdd(node, object, &destroy);
        } catch (...) {
            delete object;
            singletonProcessAbandon(node);
            throw;
        }
        published.store(object, std::memory_order_release);
        return object;
    }

    static void destroy(void* instance) noexcept {
        published.store(nullptr, std::memory_order_release);
        delete static_cast<T*>(instance);
    }

    static inline std::atomic<T*> published{nullptr};
};

} // namespace Zelo::Kor::ManagedMemory

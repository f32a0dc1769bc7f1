#pragma once

#include <atomic>
#include <mutex>

namespace Nuvra::Script {

// One node of the process-wide registry: its address is the identity of a value class.
struct TypeKey {
    TypeKey* parent = nullptr;
    TypeKey* left = nullptr;
    TypeKey* right = nullptr;
    bool red = false;
    const char* guidText = nullptr; // a string constant; never copied
};

// Turns GUID texts into unique keys. Shared by all threads; nodes live until process exit.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeKey* find(const char* guidText);
    TypeKey* findOrInsert(const char* guidText);

    // For tests: whether the tree keeps the red-black rules and the GUID order.
    bool isValidTree();

private:
    TypeRegistry() = default;
    TypeKey* search(const char* guidText) const;
    void insert(TypeKey* node);

    TypeKey* root = nullptr;
    std::mutex lock;
};

// The class's static cache makes every test after the first one pointer comparison.
using TypeKeyCache = std::atomic<TypeKey*>;

TypeKey* getTypeKey(TypeKeyCache* cache, const char* guidText);
// Without a cache: every call takes the registry's lock.
TypeKey* getTypeKey(const char* guidText);

// The key of a value class, from its GUID text and its own cache.
template <typename T> TypeKey* typeKeyOf() {
    static TypeKeyCache cache{nullptr};
    if (TypeKey* key = cache.load(std::memory_order_acquire)) {
        return key;
    }
    return getTypeKey(&cache, T::guidText);
}

} // namespace Nuvra::Script

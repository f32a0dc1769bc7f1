/*
 * Gives each registered type name one node and slot index for the whole process, and destroys
 * process-wide singletons at exit. The registry is created once on first use and goes from none to
 * live to shut. A singleton's first caller claims its node, builds the instance without the lock
 * held, then publishes or abandons it, while others wait on the condition variable.
 */
#include "base/memory/process-registry.hpp"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Zelo::Kor::ManagedMemory {

namespace {

// Compares the text, since equal type names may lie at different addresses. The map keeps only the
// pointer, so a name must outlive the registry.
struct TypeNameLess {
    bool operator()(const char* a, const char* b) const noexcept { return std::strcmp(a, b) < 0; }
};

struct ProcessRegistry {
    std::mutex lock;
    std::condition_variable published;
    // Map nodes do not move on insertion, so callers can keep a RegistryNode pointer after the
    // lock is released.
    std::map<const char*, RegistryNode, TypeNameLess> nodes;
    // Starts at 1 because registrySlotIndexOf returns 0 for a name without a slot.
    std::uint32_t nextSlotIndex = 1;
    CleanupEntry* cleanupLists[cleanupLevelCount] = {};
};

enum RegistryState : int { registryNone, registryLive, registryShut };

std::atomic<int> registryState{registryNone};
ProcessRegistry* registry = nullptr;
std::once_flag registryOnce;

void registryCreate() {
    registry = new ProcessRegistry;
    std::atexit(registryShutdown);
    // The release store comes after `registry` is set, so a thread that reads the live state also
    // sees the pointer.
    registryState.store(registryLive, std::memory_order_release);
    threadMemoryBegin();
}

// Caller holds the lock.
bool findOrInsertLocked(const char* typeName, RegistryNode*& node) {
    // try_emplace leaves an existing node alone, so an index is used up only on insertion: two
    // names get 1 and 2, and asking for the first again yields 1.
    auto [place, inserted] = registry->nodes.try_emplace(typeName, RegistryNode{typeName, nullptr, 0, false});
    if (inserted) {
        place->second.slotIndex = registry->nextSlotIndex++;
    }
    node = &place->second;
    return inserted;
}

ProcessRegistry& liveRegistry() {
    registryCreateOnce();
    if (registryState.load(std::memory_order_acquire) != registryLive) {
        throw std::logic_error("process registry used after process exit began");
    }
    return *registry;
}

// Takes the highest non-empty process list off the registry, or null when all are empty.
CleanupEntry* detachProcessList() {
    // The lock covers only the detach; the caller runs the list without it, so destructors can
    // register or look up types.
    std::lock_guard guard(registry->lock);
    CleanupEntry** list = cleanupListHighest(registry->cleanupLists);
    return list == nullptr ? nullptr : std::exchange(*list, nullptr);
}

} // namespace

void registryCreateOnce() {
    std::call_once(registryOnce, registryCreate);
}

bool registryIsShutDown() noexcept {
    return registryState.load(std::memory_order_acquire) == registryShut;
}

void registryShutdown() {
    if (registryState.load(std::memory_order_acquire) != registryLive) {
        return;
    }
    threadMemoryEnd();
    // Looks again after each list, because a destructor may have added new entries. The state
    // stays live until the loop is done, so the registry still answers those destructors.
    while (CleanupEntry* list = detachProcessList()) {
        cleanupListRun(list);
    }
    // The singletons' destructors may have filled pools of this thread again.
    threadMemoryEnd();
    registryState.store(registryShut, std::memory_order_release);
    delete registry;
    registry = nullptr;
}

bool registryFindOrInsert(const char* typeName, RegistryNode*& node) {
    ProcessRegistry& live = liveRegistry();
    std::lock_guard guard(live.lock);
    return findOrInsertLocked(typeName, node);
}

std::uint32_t registrySlotIndexOf(const char* typeName) {
    if (registryState.load(std::memory_order_acquire) != registryLive) {
        return 0;
    }
    std::lock_guard guard(registry->lock);
    auto place = registry->nodes.find(typeName);
    return place == registry->nodes.end() ? 0 : place->second.slotIndex;
}

// Returns false with `value` set when the instance exists. True makes the caller the builder, who
// must end with processCleanupAdd or singletonProcessAbandon, or waiting threads never wake.
bool singletonProcessRegister(const char* typeName, RegistryNode*& node, void*& value) {
    ProcessRegistry& live = liveRegistry();
    std::unique_lock guard(live.lock);
    findOrInsertLocked(typeName, node);
    RegistryNode* found = node;
    live.published.wait(guard, [found] { return found->value != nullptr || !found->building; });
    if (found->value != nullptr) {
        value = found->value;
        return false;
    }
    found->building = true;
    return true;
}

void processCleanupAdd(RegistryNode* node, void* instance, DestroyInstance destroy) {
    ProcessRegistry& live = liveRegistry();
    {
        std::lock_guard guard(live.lock);
        // Cleanup entry, value and flag change under one lock, so a waiter never sees a published
        // instance that has no cleanup.
        cleanupListPush(live.cleanupLists[cleanupLevelSingleton], instance, destroy);
        node->value = instance;
        node->building = false;
    }
    live.published.notify_all();
}

void singletonProcessAbandon(RegistryNode* node) {
    ProcessRegistry& live = liveRegistry();
    {
        std::lock_guard guard(live.lock);
        // `value` is still null, so one woken waiter claims the build and the others wait on.
        node->building = false;
    }
    live.published.notify_all();
}

} // namespace Zelo::Kor::ManagedMemory

#pragma once

#include "base/memory/managed-object.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zelo::Kor::ManagedMemory {

using DestroyInstance = void (*)(void* instance);

// Cleanup levels: thread exit runs them from the highest down.
enum CleanupLevel : std::uint32_t {
    cleanupLevelLast = 0,
    cleanupLevelSizeClass = 1,
    cleanupLevelTyped = 2,
    cleanupLevelSingleton = 3,
    cleanupLevelCount = 4,
};

struct CleanupEntry {
    CleanupEntry* previous;
    CleanupEntry* next;
    void* instance;
    DestroyInstance destroy;
};

// Reusable work lists of the release operations of one thread.
// An object whose free waits for the outer free to finish; its deleteMemory is kept here.
struct PendingFree {
    Object* object;
    DeleteMemory deleteMemory;
};

struct ThreadScratch {
    std::vector<Object*> reachWork;
    std::vector<PendingFree> pendingFrees;
    // Values whose loss check waits for the next release batch; each holds the waiting count.
    std::vector<Object*> lossCandidates;
    // Work lists of a release batch (see release-batch.cpp).
    std::vector<Object*> batchRegion;
    std::vector<Object*> batchGarbage;
    std::vector<std::int64_t> batchChunks;
    std::vector<std::pair<std::size_t, std::size_t>> batchLinks;
    std::vector<std::size_t> batchOffsets;
    std::vector<std::size_t> batchTargets;
    std::vector<std::size_t> batchWork;
    std::vector<char> batchReached;
    bool collecting = false;
};

// The per-thread record: slot array, destroy lists and cycle stamps. All zero in a new
// thread, and trivially destructible so that it stays usable during thread teardown.
struct ThreadMemory {
    std::uint32_t slotCount;
    void** slots;
    CleanupEntry** cleanupLists;
    std::int64_t cycleStamp;
    std::int64_t cycleStampLimit;
    ThreadScratch* scratch;
    // Open scopes that let loss checks of plain values wait for a batch, and live values that
    // hold an outside resource, which make every check immediate again.
    std::int32_t deferredReleaseScopes;
    std::int32_t outsideResourceHolds;
    // The count of loss checks (threadLossChecks) that starts the next release batch.
    std::int64_t batchThreshold;
    // Values handed out by the typed pools less those returned, now and after the last batch.
    std::int64_t pooledObjects;
    std::int64_t pooledAfterBatch;
    // A free runs: frees that its releases start wait in the scratch queue (pendingFrees).
    bool freeing;
};

extern thread_local constinit ThreadMemory threadMemory;

// Held in a slot while its class is being registered, so that a dependency that leads
// back to the class does not register it twice.
inline char registrationMarkerByte;
inline void* const registrationMarker = &registrationMarkerByte;

// Enters the calling thread (no-op when entered). Threads that never call it are entered
// on their first registration and left automatically when they end.
void threadMemoryBegin();
// Leaves the calling thread: runs its destroy lists (levels 3 to 0) and frees the record.
void threadMemoryEnd();
bool threadMemoryEntered() noexcept;

void threadSlotsGrow(std::uint32_t index);
bool threadRegisterKey(const char* typeName, std::atomic<std::uint32_t>& slotIndex);
void threadRegisterValue(std::uint32_t slotIndex, std::uint32_t level, void* instance,
                         DestroyInstance destroy);
// Undoes a threadRegisterKey whose registration failed.
void threadRegisterAbort(std::uint32_t slotIndex) noexcept;
// Empties the slot when it still holds the instance.
void threadSlotClear(std::uint32_t slotIndex, void* instance) noexcept;
// The non-empty list of the highest level among cleanupLevelCount lists; null when all are empty.
CleanupEntry** cleanupListHighest(CleanupEntry** lists) noexcept;
// Puts a new entry at the head of a destroy list.
void cleanupListPush(CleanupEntry*& list, void* instance, DestroyInstance destroy);
// Empties one destroy list, newest first; a destroy that throws ends the process.
void cleanupListRun(CleanupEntry*& list) noexcept;

// The whole registration of a pool or singleton class in the calling thread: key,
// dependencies, instance, destroy entry. Nothing happens when the class is registered.
void threadRegister(const char* typeName, std::atomic<std::uint32_t>& slotIndex, std::uint32_t level,
                    void (*dependencies)(), void* (*create)(), DestroyInstance destroy);

// The next cycle stamp of the calling thread, unique in the process.
std::int64_t nextCycleStamp();
// The first of `count` consecutive stamps that no other test or thread will use.
std::int64_t reserveCycleStamps(std::int64_t count);
ThreadScratch& threadScratch();
// Frees the scratch lists of a thread that has left, once no release is running.
void threadScratchTrim() noexcept;

void* slotLookupSlow(std::atomic<std::uint32_t>& slotIndex, void (*registration)());

// The calling thread's instance for a class, registering it on first use. Null only
// after the process registry has shut down.
inline void* slotLookup(std::atomic<std::uint32_t>& slotIndex, void (*registration)()) {
    const ThreadMemory& memory = threadMemory;
    const std::uint32_t index = slotIndex.load(std::memory_order_relaxed);
    if (index < memory.slotCount) {
        void* instance = memory.slots[index];
        if (instance != nullptr && instance != registrationMarker) {
            return instance;
        }
    }
    return slotLookupSlow(slotIndex, registration);
}

// The calling thread's instance without registering; null when there is none.
inline void* slotPeek(const std::atomic<std::uint32_t>& slotIndex) noexcept {
    const ThreadMemory& memory = threadMemory;
    const std::uint32_t index = slotIndex.load(std::memory_order_relaxed);
    if (index >= memory.slotCount || memory.slots[index] == registrationMarker) {
        return nullptr;
    }
    return memory.slots[index];
}

// The dependency step of a class: its static registerMemoryDependencies, when it has one,
// registers the pools and singletons it needs before the class itself is registered.
template <class T> constexpr void (*memoryDependenciesOf())() {
    if constexpr (requires { T::registerMemoryDependencies(); }) {
        return &T::registerMemoryDependencies;
    } else {
        return nullptr;
    }
}

} // namespace Zelo::Kor::ManagedMemory

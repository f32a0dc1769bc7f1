/*
 * Finds, registers and destroys the pool and singleton instances of each thread through a slot
 * table and cleanup lists that the thread owns. A lookup that meets an empty slot runs the class's
 * registration, which gets a slot index from the process registry, marks the slot, creates the
 * instance and puts it on the cleanup list of its level. When the thread ends, those lists are run
 * and the tables freed. The same per-thread state holds the cycle stamps and the scratch space of
 * release batches, so threads meet only at the registry, the slot indexes, the stamp counter and
 * the exit key.
 */
#include "base/memory/thread-memory.hpp"

#include "base/memory/process-registry.hpp"
#include "base/memory/release-batch.hpp"

#include <pthread.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace Zelo::Kor::ManagedMemory {

thread_local constinit ThreadMemory threadMemory{};

namespace {

// Stamps are handed to threads in blocks from one process counter, so they are unique
// in the process at the cost of one atomic step per block.
constexpr std::int64_t cycleStampBlock = std::int64_t{1} << 16;
std::atomic<std::int64_t> cycleStampCounter{0};

constexpr std::uint32_t initialSlotCount = 8;

void onThreadExit(void*) {
    threadMemoryEnd();
}

// Key destructors run after every thread_local destructor of the thread, so objects that
// those release still find their pools; a thread that registers again while it ends gets
// another round.
pthread_key_t threadExitKey() {
    // A failed creation throws out of the initialiser, which leaves the static unset, so the next
    // call tries again.
    static const pthread_key_t key = [] {
        pthread_key_t created;
        const int error = pthread_key_create(&created, &onThreadExit);
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), "pthread_key_create");
        }
        return created;
    }();
    return key;
}

} // namespace

bool threadMemoryEntered() noexcept {
    return threadMemory.cleanupLists != nullptr;
}

void threadMemoryBegin() {
    ThreadMemory& memory = threadMemory;
    if (memory.cleanupLists != nullptr) {
        return;
    }
    // Whatever can throw comes before cleanupLists is set, because that pointer marks the thread
    // as entered: after a failure the next call starts over.
    const pthread_key_t key = threadExitKey();
    auto lists = std::make_unique<CleanupEntry*[]>(cleanupLevelCount);
    if (memory.slots == nullptr) {
        memory.slots = new void*[initialSlotCount]();
        memory.slotCount = initialSlotCount;
    }
    memory.cleanupLists = lists.release();
    // Key destructors run only for a non-null value, so this arms onThreadExit, which ignores the
    // value itself.
    pthread_setspecific(key, &memory);
}

void threadMemoryEnd() {
    ThreadMemory& memory = threadMemory;
    if (memory.cleanupLists != nullptr) {
        // Highest level first; whatever a destroy registers anew is run in its turn. Values
        // waiting for a release batch go while the pools they return to still exist.
        releaseDeferredNow();
        while (CleanupEntry** list = cleanupListHighest(memory.cleanupLists)) {
            cleanupListRun(*list);
            releaseDeferredNow();
        }
        delete[] memory.cleanupLists;
        memory.cleanupLists = nullptr;
        delete[] memory.slots;
        memory.slots = nullptr;
        memory.slotCount = 0;
        pthread_setspecific(threadExitKey(), nullptr);
    }
    threadScratchTrim();
}

void threadSlotsGrow(std::uint32_t index) {
    ThreadMemory& memory = threadMemory;
    if (index < memory.slotCount) {
        return;
    }
    // Rounds up to the multiple of 8 above the index: 7 gives 8, 8 gives 16. For the last eight
    // 32-bit indexes the sum wraps to 0, which the check below catches.
    const std::uint32_t count = (index & ~std::uint32_t{7}) + 8;
    if (count <= index) {
        throw std::length_error("threadSlotsGrow: slot index out of range");
    }
    auto* slots = new void*[count]();
    for (std::uint32_t i = 0; i < memory.slotCount; ++i) {
        slots[i] = memory.slots[i];
    }
    delete[] memory.slots;
    memory.slots = slots;
    memory.slotCount = count;
}

// Claims the class's slot in this thread. True obliges the caller to follow with
// threadRegisterValue or threadRegisterAbort; false means the registry is shut down or the slot
// already holds an instance or the marker.
bool threadRegisterKey(const char* typeName, std::atomic<std::uint32_t>& slotIndex) {
    if (registryIsShutDown()) {
        return false;
    }
    registryCreateOnce();
    threadMemoryBegin();
    RegistryNode* node = nullptr;
    registryFindOrInsert(typeName, node);
    const std::uint32_t index = node->slotIndex;
    slotIndex.store(index, std::memory_order_relaxed);
    // Growing replaces the array, so it must come before the reference to the slot is taken.
    threadSlotsGrow(index);
    void*& slot = threadMemory.slots[index];
    if (slot != nullptr) {
        return false;
    }
    slot = registrationMarker;
    return true;
}

void threadRegisterValue(std::uint32_t slotIndex, std::uint32_t level, void* instance,
                         DestroyInstance destroy) {
    if (level >= cleanupLevelCount) {
        throw std::out_of_range("threadRegisterValue: cleanup level out of range");
    }
    threadMemoryBegin();
    threadSlotsGrow(slotIndex);
    ThreadMemory& memory = threadMemory;
    // If this allocation throws, the slot still holds the marker, which threadRegisterAbort can
    // then clear.
    cleanupListPush(memory.cleanupLists[level], instance, destroy);
    memory.slots[slotIndex] = instance;
}

void threadRegisterAbort(std::uint32_t slotIndex) noexcept {
    threadSlotClear(slotIndex, registrationMarker);
}

// Clears the slot only while it still holds this instance, so a late destroy cannot wipe a newer
// instance or a marker.
void threadSlotClear(std::uint32_t slotIndex, void* instance) noexcept {
    ThreadMemory& memory = threadMemory;
    if (slotIndex < memory.slotCount && memory.slots[slotIndex] == instance) {
        memory.slots[slotIndex] = nullptr;
    }
}

CleanupEntry** cleanupListHighest(CleanupEntry** lists) noexcept {
    for (std::uint32_t level = cleanupLevelCount; level-- > 0;) {
        if (lists[level] != nullptr) {
            return &lists[level];
        }
    }
    return nullptr;
}

void cleanupListPush(CleanupEntry*& list, void* instance, DestroyInstance destroy) {
    auto* entry = new CleanupEntry{nullptr, list, instance, destroy};
    if (list != nullptr) {
        list->previous = entry;
    }
    list = entry;
}

void cleanupListRun(CleanupEntry*& list) noexcept {
    while (CleanupEntry* entry = list) {
        // The entry is unlinked before its destroy runs, since that may push onto this same list;
        // the loop then takes the new head.
        list = entry->next;
        if (list != nullptr) {
            list->previous = nullptr;
        }
        if (entry->instance != nullptr && entry->destroy != nullptr) {
            entry->destroy(entry->instance);
        }
        delete entry;
    }
}

void threadRegister(const char* typeName, std::atomic<std::uint32_t>& slotIndex, std::uint32_t level,
                    void (*dependencies)(), void* (*create)(), DestroyInstance destroy) {
    if (!threadRegisterKey(typeName, slotIndex)) {
        return;
    }
    const std::uint32_t index = slotIndex.load(std::memory_order_relaxed);
    try {
        // What this registers enters its list before the instance does; lists run newest first, so
        // on the same level it outlives the instance.
        if (dependencies != nullptr) {
            dependencies();
        }
        void* instance = create();
        try {
            threadRegisterValue(index, level, instance, destroy);
        } catch (...) {
            // No cleanup list holds the instance yet, so it has to be destroyed here; the outer
            // handler then removes the marker.
            destroy(instance);
            throw;
        }
    } catch (...) {
        threadRegisterAbort(index);
        throw;
    }
}

void* slotLookupSlow(std::atomic<std::uint32_t>& slotIndex, void (*registration)()) {
    auto slotNow = [&slotIndex]() -> void* {
        const ThreadMemory& memory = threadMemory;
        const std::uint32_t index = slotIndex.load(std::memory_order_relaxed);
        void* instance = index < memory.slotCount ? memory.slots[index] : nullptr;
        if (instance == registrationMarker) {
            throw std::logic_error("managed memory class used by its own registration");
        }
        return instance;
    };
    if (void* instance = slotNow()) {
        return instance;
    }
    registration();
    // Registration may have just stored the index, so it is read again. The result stays null when
    // the registry is shut down.
    return slotNow();
}

std::int64_t nextCycleStamp() {
    ThreadMemory& memory = threadMemory;
    if (memory.cycleStamp + 1 >= memory.cycleStampLimit) {
        const std::int64_t base = cycleStampCounter.fetch_add(cycleStampBlock, std::memory_order_relaxed);
        memory.cycleStamp = base;
        memory.cycleStampLimit = base + cycleStampBlock;
    }
    return ++memory.cycleStamp;
}

// Returns the first of count consecutive stamps. What is left of the current block is dropped when
// the run does not fit.
std::int64_t reserveCycleStamps(std::int64_t count) {
    ThreadMemory& memory = threadMemory;
    if (memory.cycleStamp + count < memory.cycleStampLimit) {
        const std::int64_t first = memory.cycleStamp + 1;
        memory.cycleStamp += count;
        return first;
    }
    // The base itself is not handed out, hence count + 1: a run of 65536 takes a block of 65537
    // and uses base + 1 to base + 65536.
    const std::int64_t block = count < cycleStampBlock ? cycleStampBlock : count + 1;
    const std::int64_t base = cycleStampCounter.fetch_add(block, std::memory_order_relaxed);
    memory.cycleStamp = base + count;
    memory.cycleStampLimit = base + block;
    return base + 1;
}

ThreadScratch& threadScratch() {
    ThreadMemory& memory = threadMemory;
    if (memory.scratch == nullptr) {
        memory.scratch = new ThreadScratch;
    }
    return *memory.scratch;
}

// Frees the scratch only outside an entered thread and when no free, batch or waiting candidate
// still needs it.
void threadScratchTrim() noexcept {
    ThreadMemory& memory = threadMemory;
    if (memory.cleanupLists == nullptr && memory.scratch != nullptr && !memory.freeing &&
        !memory.scratch->collecting && memory.scratch->lossCandidates.empty()) {
        delete memory.scratch;
        memory.scratch = nullptr;
    }
}

} // namespace Zelo::Kor::ManagedMemory

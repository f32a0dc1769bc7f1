#include "base/memory/release-batch.hpp"

#include "base/memory/managed-object.hpp"
#include "base/memory/thread-memory.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Zelo::Kor::ManagedMemory {

namespace {

// Loss checks before the first batch of a thread, and the least between two batches.
constexpr std::int64_t minimumBatchThreshold = 4096;

bool threadDefers(const ThreadMemory& memory) noexcept {
    return memory.deferredReleaseScopes > 0 && memory.outsideResourceHolds == 0;
}

bool hasCandidates(const ThreadMemory& memory) noexcept {
    return memory.scratch != nullptr && !memory.scratch->lossCandidates.empty();
}

// Clears the flag however the batch ends; what a failed batch left is judged again by the
// next loss of each value, as before it waited.
class CollectingFlag {
public:
    explicit CollectingFlag(ThreadScratch& scratch) noexcept : scratch(scratch) { scratch.collecting = true; }
    ~CollectingFlag() { scratch.collecting = false; }
    CollectingFlag(const CollectingFlag&) = delete;
    CollectingFlag& operator=(const CollectingFlag&) = delete;

private:
    ThreadScratch& scratch;
};

} // namespace

bool ReleaseBatch::tryDefer(Object* object) {
    ThreadMemory& memory = threadMemory;
    if (!threadDefers(memory)) {
        return false;
    }
    ThreadScratch& scratch = threadScratch();
    try {
        scratch.lossCandidates.push_back(object);
    } catch (const std::bad_alloc&) {
        return false; // the exact test needs no list to grow
    }
    object->referenceCount = 1;
    const std::int64_t pressure =
        memory.lossChecksSinceBatch + static_cast<std::int64_t>(scratch.lossCandidates.size());
    if (pressure >= std::max(memory.batchThreshold, minimumBatchThreshold) && !scratch.freeing &&
        !scratch.collecting) {
        run();
    }
    return true;
}

// One pass over the candidates and every owner behind them that no keeper holds (the
// region), then the keepers' reach forward through the same links: what it misses is
// unreachable by the exact rule, and goes as a collected cycle goes.
void ReleaseBatch::run() {
    ThreadMemory& memory = threadMemory;
    ThreadScratch& scratch = threadScratch();
    if (scratch.collecting) {
        return;
    }
    CollectingFlag collecting(scratch);
    do {
        judgeCandidates(memory, scratch);
        // A resource taken during the frees makes whatever waits still go now.
    } while (memory.outsideResourceHolds > 0 && !scratch.lossCandidates.empty());
}

void ReleaseBatch::judgeCandidates(ThreadMemory& memory, ThreadScratch& scratch) {
    std::vector<Object*>& region = scratch.batchRegion;
    region.clear();
    const std::int64_t visit = nextCycleStamp();
    for (Object* candidate : scratch.lossCandidates) {
        if (--candidate->referenceCount > 0) {
            continue; // held again: its next loss is checked then
        }
        candidate->referenceCount = 0;
        if (candidate->mark != visit) {
            candidate->mark = visit;
            region.push_back(candidate);
        }
    }
    scratch.lossCandidates.clear();
    memory.lossChecksSinceBatch = 0;
    for (std::size_t i = 0; i < region.size(); ++i) {
        for (const PointerXNode* node = region[i]->pointerXList; node != nullptr; node = node->next) {
            Object* owner = node->owner;
            if (owner != nullptr && !Object::keepsTargets(owner) && owner->mark != visit) {
                owner->mark = visit;
                region.push_back(owner);
            }
        }
    }
    memory.batchThreshold = 2 * static_cast<std::int64_t>(region.size());
    markReached(scratch);
    std::vector<Object*>& garbage = scratch.batchGarbage;
    garbage.clear();
    for (std::size_t i = 0; i < region.size(); ++i) {
        if (scratch.batchReached[i] == 0) {
            garbage.push_back(region[i]);
        }
    }
    region.clear();
    // Every owner of an unreachable value is unreachable too: clearing all their links first
    // lets each free skip the members that point inside the garbage. Frees may defer new
    // candidates, never start a batch inside this one.
    for (Object* object : garbage) {
        object->clearBackLinks();
    }
    for (Object* object : garbage) {
        object->freeMemory();
    }
    garbage.clear();
}

// Numbers the region through the objects' marks, builds the owner-to-target links inside it,
// and spreads "reached" from the values a keeper holds directly.
void ReleaseBatch::markReached(ThreadScratch& scratch) {
    const std::vector<Object*>& region = scratch.batchRegion;
    const std::size_t size = region.size();
    const std::int64_t base = reserveCycleStamps(static_cast<std::int64_t>(size));
    for (std::size_t i = 0; i < size; ++i) {
        region[i]->mark = base + static_cast<std::int64_t>(i);
    }
    auto indexOf = [base](const Object* object) { return static_cast<std::size_t>(object->mark - base); };
    std::vector<char>& reached = scratch.batchReached;
    std::vector<std::size_t>& offsets = scratch.batchOffsets;
    std::vector<std::size_t>& targets = scratch.batchTargets;
    std::vector<std::size_t>& work = scratch.batchWork;
    reached.assign(size, 0);
    offsets.assign(size + 1, 0);
    work.clear();
    for (std::size_t i = 0; i < size; ++i) {
        for (const PointerXNode* node = region[i]->pointerXList; node != nullptr; node = node->next) {
            const Object* owner = node->owner;
            if (owner == nullptr) {
                continue;
            }
            if (Object::keepsTargets(owner)) {
                if (reached[i] == 0) {
                    reached[i] = 1;
                    work.push_back(i);
                }
                continue;
            }
            ++offsets[indexOf(owner) + 1];
        }
    }
    for (std::size_t i = 0; i < size; ++i) {
        offsets[i + 1] += offsets[i];
    }
    targets.resize(offsets[size]);
    for (std::size_t i = 0; i < size; ++i) {
        for (const PointerXNode* node = region[i]->pointerXList; node != nullptr; node = node->next) {
            const Object* owner = node->owner;
            if (owner != nullptr && !Object::keepsTargets(owner)) {
                targets[offsets[indexOf(owner)]++] = i;
            }
        }
    }
    // The fill moved each start to the next owner's: shift back by one.
    for (std::size_t i = size; i > 0; --i) {
        offsets[i] = offsets[i - 1];
    }
    offsets[0] = 0;
    while (!work.empty()) {
        const std::size_t owner = work.back();
        work.pop_back();
        for (std::size_t k = offsets[owner]; k < offsets[owner + 1]; ++k) {
            const std::size_t target = targets[k];
            if (reached[target] == 0) {
                reached[target] = 1;
                work.push_back(target);
            }
        }
    }
}

void deferredReleaseBegin() noexcept {
    ++threadMemory.deferredReleaseScopes;
}

void deferredReleaseEnd() {
    ThreadMemory& memory = threadMemory;
    if (memory.deferredReleaseScopes > 0 && --memory.deferredReleaseScopes == 0) {
        releaseDeferredNow();
    }
}

void releaseDeferredNow() {
    ThreadMemory& memory = threadMemory;
    while (hasCandidates(memory) && !memory.scratch->collecting) {
        ReleaseBatch::run();
    }
}

void OutsideResourceHold::engage() {
    if (engaged) {
        return;
    }
    ++threadMemory.outsideResourceHolds;
    engaged = true;
    releaseDeferredNow();
}

void OutsideResourceHold::reset() noexcept {
    if (!engaged) {
        return;
    }
    engaged = false;
    // A value freed by another thread than its own leaves that thread's tally alone.
    if (threadMemory.outsideResourceHolds > 0) {
        --threadMemory.outsideResourceHolds;
    }
}

} // namespace Zelo::Kor::ManagedMemory

#include "base/memory/release-batch.hpp"

#include "base/memory/managed-object.hpp"
#include "base/memory/thread-memory.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace Zelo::Kor::ManagedMemory {

namespace {

// Loss checks before the first batch of a thread, and the least between two batches.
constexpr std::int64_t minimumBatchThreshold = 4096;
// Loss checks between two batches per value the last one walked: the walk's cost per check.
constexpr std::int64_t lossChecksPerWalkedValue = 32;
// Region numbers are taken from the cycle stamps in chunks of this many.
constexpr std::int64_t indexChunk = 4096;

// How often a value was offered to holdWhenDroppedOften lately, by value: a guess, since
// another value may take over a line or a freed value's address; a wrong guess costs time only.
struct RecentDrop {
    const Object* object = nullptr;
    std::uint32_t drops = 0;
};
constexpr std::size_t recentDropLines = 64;
// Offers of one value before it counts as held again soon.
constexpr std::uint32_t hotDrops = 3;
thread_local constinit std::array<RecentDrop, recentDropLines> recentDrops{};

bool threadDefers(const ThreadMemory& memory) noexcept {
    return memory.deferredReleaseScopes > 0 && memory.outsideResourceHolds == 0;
}

bool hasCandidates(const ThreadMemory& memory) noexcept {
    return memory.scratch != nullptr && !memory.scratch->lossCandidates.empty();
}

// Due when the checks since the last batch outweigh its walk, or when the pooled values have
// grown by twice as many as were alive after it: what waits stays within about twice the live
// values, and a structure built and walked in turns is not walked again at every doubling.
bool batchDue(const ThreadMemory& memory, const ThreadScratch& scratch) noexcept {
    const std::int64_t checks = threadLossChecks + static_cast<std::int64_t>(scratch.lossCandidates.size());
    const std::int64_t grown = memory.pooledObjects - memory.pooledAfterBatch;
    return checks >= std::max(memory.batchThreshold, minimumBatchThreshold) ||
           grown >= std::max(2 * memory.pooledAfterBatch, minimumBatchThreshold);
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

// Numbers the values of a batch's region through their marks: each chunk of numbers is a
// run of fresh cycle stamps, so no mark left by an earlier test can pass for a number.
class RegionNumbers {
public:
    explicit RegionNumbers(std::vector<std::int64_t>& chunkBases) : bases(chunkBases) { bases.clear(); }

    // The object's number, or `none` when it has none yet.
    std::size_t find(const Object* object) const noexcept {
        const auto after = std::upper_bound(bases.begin(), bases.end(), object->mark);
        if (after == bases.begin()) {
            return none;
        }
        const std::int64_t offset = object->mark - *(after - 1);
        if (offset >= indexChunk) {
            return none;
        }
        return static_cast<std::size_t>(after - 1 - bases.begin()) * indexChunk +
               static_cast<std::size_t>(offset);
    }

    std::size_t give(Object* object, std::size_t number) {
        const std::size_t chunk = number / indexChunk;
        if (chunk == bases.size()) {
            bases.push_back(reserveCycleStamps(indexChunk));
        }
        object->mark = bases[chunk] + static_cast<std::int64_t>(number % indexChunk);
        return number;
    }

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

private:
    std::vector<std::int64_t>& bases;
};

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
    object->referenceCount = Object::waitingHold;
    if (!memory.freeing && !scratch.collecting && batchDue(memory, scratch)) {
        run();
    }
    return true;
}

bool ReleaseBatch::holdUntilBatch(Object* object, const PointerXNode* dropped) {
    if (object->referenceCount != 0) {
        return object->referenceCount >= Object::waitingHold;
    }
    const PointerXNode* links = object->pointerXList;
    if (links == nullptr || (links == dropped && links->next == nullptr)) {
        return false; // the drop frees it: nothing to spare
    }
    // A root is never freed by a release: only the usual check may look at it.
    return object->deleteMemory != nullptr && tryDefer(object);
}

bool ReleaseBatch::holdWhenDroppedOften(Object* object, const PointerXNode* dropped) {
    if (object->referenceCount != 0) {
        return object->referenceCount >= Object::waitingHold;
    }
    RecentDrop& line = recentDrops[(reinterpret_cast<std::uintptr_t>(object) >> 6) & (recentDropLines - 1)];
    if (line.object != object) {
        line = {object, 1};
        return false;
    }
    return ++line.drops >= hotDrops && holdUntilBatch(object, dropped);
}

// One walk over the candidates and every owner behind them that no keeper holds (the
// region), noting the links inside it; then the keepers' reach forward through those links:
// what it misses is unreachable by the exact rule, and goes as a collected cycle goes.
void ReleaseBatch::run() {
    ThreadMemory& memory = threadMemory;
    ThreadScratch& scratch = threadScratch();
    if (scratch.collecting) {
        return;
    }
    {
        CollectingFlag collecting(scratch);
        do {
            judgeCandidates(memory, scratch);
            // A resource taken during the frees makes whatever waits still go now.
        } while (memory.outsideResourceHolds > 0 && !scratch.lossCandidates.empty());
    }
    threadScratchTrim();
}

void ReleaseBatch::judgeCandidates(ThreadMemory& memory, ThreadScratch& scratch) {
    std::vector<Object*>& region = scratch.batchRegion;
    region.clear();
    RegionNumbers numbers(scratch.batchChunks);
    // Each slot is emptied as its count is given back, so that a batch cut short by a failed
    // allocation leaves no slot behind that holds nothing.
    for (Object*& slot : scratch.lossCandidates) {
        Object* candidate = std::exchange(slot, nullptr);
        if (candidate == nullptr) {
            continue; // destroyed outright while it waited
        }
        candidate->referenceCount -= Object::waitingHold;
        if (candidate->referenceCount > 0) {
            continue; // held again: its next loss is checked then
        }
        candidate->referenceCount = 0;
        if (numbers.find(candidate) == RegionNumbers::none) {
            region.push_back(candidate);
            numbers.give(candidate, region.size() - 1);
        }
    }
    scratch.lossCandidates.clear();
    walkRegion(scratch, numbers);
    markReached(scratch);
    std::vector<Object*>& garbage = scratch.batchGarbage;
    garbage.clear();
    for (std::size_t i = 0; i < region.size(); ++i) {
        if (scratch.batchReached[i] == 0) {
            garbage.push_back(region[i]);
        }
    }
    threadLossChecks = 0;
    memory.batchThreshold = lossChecksPerWalkedValue * static_cast<std::int64_t>(region.size());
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
    memory.pooledAfterBatch = memory.pooledObjects;
}

// Grows the region by the owners of its values, notes which values a keeper holds directly,
// and the links from owner to value inside the region.
void ReleaseBatch::walkRegion(ThreadScratch& scratch, RegionNumbers& numbers) {
    std::vector<Object*>& region = scratch.batchRegion;
    std::vector<char>& reached = scratch.batchReached;
    std::vector<std::pair<std::size_t, std::size_t>>& links = scratch.batchLinks;
    reached.assign(region.size(), 0);
    links.clear();
    for (std::size_t i = 0; i < region.size(); ++i) {
        for (const PointerXNode* node = region[i]->pointerXList; node != nullptr; node = node->next) {
            Object* owner = node->owner;
            if (owner == nullptr) {
                continue;
            }
            if (Object::keepsTargets(owner)) {
                reached[i] = 1;
                continue;
            }
            std::size_t number = numbers.find(owner);
            if (number == RegionNumbers::none) {
                region.push_back(owner);
                reached.push_back(0);
                number = numbers.give(owner, region.size() - 1);
            }
            links.emplace_back(number, i);
        }
    }
}

// Spreads "reached" from the values a keeper holds directly along the noted links, grouped
// by owner first.
void ReleaseBatch::markReached(ThreadScratch& scratch) {
    const std::size_t size = scratch.batchRegion.size();
    std::vector<char>& reached = scratch.batchReached;
    std::vector<std::size_t>& offsets = scratch.batchOffsets;
    std::vector<std::size_t>& targets = scratch.batchTargets;
    std::vector<std::size_t>& work = scratch.batchWork;
    const std::vector<std::pair<std::size_t, std::size_t>>& links = scratch.batchLinks;
    offsets.assign(size + 1, 0);
    for (const auto& link : links) {
        ++offsets[link.first + 1];
    }
    for (std::size_t i = 0; i < size; ++i) {
        offsets[i + 1] += offsets[i];
    }
    targets.resize(links.size());
    for (const auto& link : links) {
        targets[offsets[link.first]++] = link.second;
    }
    // The fill moved each start to the next owner's: shift back by one.
    for (std::size_t i = size; i > 0; --i) {
        offsets[i] = offsets[i - 1];
    }
    offsets[0] = 0;
    work.clear();
    for (std::size_t i = 0; i < size; ++i) {
        if (reached[i] != 0) {
            work.push_back(i);
        }
    }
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

void Object::leaveReleaseBatch() noexcept {
    ThreadScratch* scratch = threadMemory.scratch;
    if (scratch == nullptr) {
        return;
    }
    std::replace(scratch->lossCandidates.begin(), scratch->lossCandidates.end(), this,
                 static_cast<Object*>(nullptr));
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

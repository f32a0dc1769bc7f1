#include "base/memory/managed-object.hpp"

#include "base/memory/release-batch.hpp"
#include "base/memory/thread-memory.hpp"

#include <new>
#include <utility>

namespace Zelo::Kor::ManagedMemory {

void Object::removePointerX(PointerXNode* node) noexcept {
    if (node == pointerXList) {
        pointerXList = node->next;
        if (pointerXList != nullptr) {
            pointerXList->previous = nullptr;
        }
        return;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    }
}

void Object::clearBackLinks() noexcept {
    for (PointerXNode* node = pointerXList; node != nullptr; node = node->next) {
        node->target = nullptr;
    }
    pointerXList = nullptr;
}

namespace {

// How far the shortcut of lossCheck looks: links to follow, and link nodes to read in all.
constexpr int nearbyDepth = 8;
constexpr int nearbyBudget = 32;
// Owners that the loss check reads directly before it searches.
constexpr int directOwnerBudget = 4;
// Frees that can wait in the queue before it must grow.
constexpr std::size_t reservedPendingFrees = 256;

void runPendingFrees(std::vector<PendingFree>& pending) {
    while (!pending.empty()) {
        const PendingFree next = pending.back();
        pending.pop_back();
        next.object->deleteMemory = next.deleteMemory;
        next.deleteMemory(next.object->memoryThis);
    }
}

} // namespace

// Looks for a keeping owner that reaches this object through at most `depth` member links,
// which is what the cycle test would find too. Every node read is taken from `budget`.
// Answers keeperFound, a spent budget (below zero), or what is left of the budget.
int Object::searchKeeper(int depth, int budget) const noexcept {
    for (const PointerXNode* node = pointerXList; node != nullptr; node = node->next) {
        if (--budget < 0) {
            return budget;
        }
        const Object* owner = node->owner;
        if (owner == nullptr || owner == this) {
            continue;
        }
        if (keepsTargets(owner)) {
            return keeperFound;
        }
        if (depth > 1) {
            budget = owner->searchKeeper(depth - 1, budget);
            if (budget < 0) {
                return budget;
            }
        }
    }
    return budget;
}

// Most objects that lose their last count are still held by members of a live object a few
// links away; that is seen without a stamp or a full walk.
// Where none is near, the thread may leave the judgement to a release batch.
thread_local constinit std::int64_t threadLossChecks = 0;

void Object::judgeLoss() {
    if (pointerXList == nullptr) {
        freeMemory();
        return;
    }
    if (keptAlongFirstLinks()) {
        ++threadLossChecks;
        return;
    }
    lossCheck();
}

// The first path that searchKeeper would try, without its bookkeeping: the first link of each
// owner in turn. A value held through a chain of plain owners (a method on a prototype, a
// number in an object that a frame links) is seen kept after a few reads.
bool Object::keptAlongFirstLinks() const noexcept {
    const Object* object = this;
    for (int depth = 0; depth < nearbyDepth; ++depth) {
        const Object* owner = object->pointerXList->owner;
        if (owner == nullptr || owner == object || owner == this) {
            return false;
        }
        if (keepsTargets(owner)) {
            return true;
        }
        if (owner->pointerXList == nullptr) {
            return false;
        }
        object = owner;
    }
    return false;
}

// A keeper among the first few owners: the search below goes deep along the first owner before
// it looks at the second, which is where a value in a ring finds the local that holds it.
bool Object::keptByDirectOwner() const noexcept {
    int budget = directOwnerBudget;
    for (const PointerXNode* node = pointerXList; node != nullptr && budget > 0;
         node = node->next, --budget) {
        const Object* owner = node->owner;
        if (owner != nullptr && owner != this && keepsTargets(owner)) {
            return true;
        }
    }
    return false;
}

void Object::lossCheck() {
    if (pointerXList == nullptr) {
        freeMemory();
        return;
    }
    ++threadLossChecks;
    if (keptByDirectOwner() || searchKeeper(nearbyDepth, nearbyBudget) == keeperFound) {
        return;
    }
    if (deleteMemory != nullptr && ReleaseBatch::tryDefer(this)) {
        return;
    }
    collectCycle();
}

void Object::unlinkPointerX(PointerXNode* node) {
    node->target = nullptr;
    removePointerX(node);
    if (referenceCount > 0) {
        return;
    }
    referenceCount = 0;
    judgeLoss();
}

void Object::relinkPointerX(PointerXNode* node, Object* newObject, void* newTarget) {
    if (newObject == this) {
        return;
    }
    removePointerX(node);
    node->target = newTarget;
    if (newObject != nullptr) {
        newObject->linkPointerX(node, newTarget);
    }
    // The new link is in place before this object's loss is judged.
    if (referenceCount > 0) {
        return;
    }
    referenceCount = 0;
    judgeLoss();
}

void Object::collectCycle() {
    bool unreachable = false;
    try {
        unreachable = isUnreachable(nextCycleStamp());
    } catch (const std::bad_alloc&) {
        // No memory for the walk (releases run while a failed allocation unwinds): the object
        // is kept, as a reachable one would be; a leak is better than a throw from a release.
    }
    if (unreachable) {
        clearBackLinks();
        freeMemory();
    }
    threadScratchTrim();
}

// Depth-first walk over the owners of the back-links with an explicit work list, so that
// long chains cost heap, not stack. An owner seen again under the same stamp is on the
// walk already; a root or a counted owner on the way means the object is reachable.
bool Object::isUnreachable(std::int64_t stamp) {
    std::vector<Object*>& work = threadScratch().reachWork;
    work.clear();
    mark = stamp;
    work.push_back(this);
    while (!work.empty()) {
        Object* object = work.back();
        work.pop_back();
        for (PointerXNode* node = object->pointerXList; node != nullptr; node = node->next) {
            Object* owner = node->owner;
            if (owner == nullptr) {
                continue;
            }
            if (keepsTargets(owner)) {
                work.clear();
                return false;
            }
            if (owner->mark != stamp) {
                owner->mark = stamp;
                work.push_back(owner);
            }
        }
    }
    return true;
}

void Object::freeMemory() {
    if (deleteMemory == nullptr) {
        return;
    }
    ThreadMemory& memory = threadMemory;
    if (memory.freeing) {
        queueFree();
        return;
    }
    // A free that releases nothing else needs no queue around it.
    if (freesNothing) {
        deleteMemory(memoryThis);
    } else {
        memory.freeing = true;
        try {
            deleteMemory(memoryThis);
            if (memory.scratch != nullptr) {
                runPendingFrees(memory.scratch->pendingFrees);
            }
        } catch (...) {
            memory.freeing = false;
            throw;
        }
        memory.freeing = false;
    }
    // Only a thread that has left keeps no scratch lists past its last free.
    if (memory.cleanupLists == nullptr) {
        threadScratchTrim();
    }
}

// The queue owns the free from now on: with a null deleteMemory the waiting object cannot be
// queued a second time by a release that reaches it before its turn. With no memory to queue
// it (a failed allocation unwinding), it is freed at once, nested.
void Object::queueFree() {
    const DeleteMemory free = std::exchange(deleteMemory, nullptr);
    try {
        std::vector<PendingFree>& pending = threadScratch().pendingFrees;
        // Room kept ahead, so that frees made while memory is short rarely need more.
        if (pending.capacity() < reservedPendingFrees) {
            pending.reserve(reservedPendingFrees);
        }
        pending.push_back({this, free});
    } catch (const std::bad_alloc&) {
        deleteMemory = free;
        free(memoryThis);
    }
}

} // namespace Zelo::Kor::ManagedMemory

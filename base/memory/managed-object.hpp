#pragma once

#include <cstdint>

namespace Zelo::Kor::ManagedMemory {

class Object;

// Loss checks of the calling thread since its last release batch (see release-batch.hpp).
extern thread_local constinit std::int64_t threadLossChecks;

// Frees a managed object; stored in its header together with the argument it takes.
using DeleteMemory = void (*)(void* memoryThis);

// A member link in the back-link list of its target. The target is kept untyped here so
// that one list can hold links of every pointer type; TPointerX restores the type.
struct PointerXNode {
    PointerXNode* next = nullptr;
    PointerXNode* previous = nullptr;
    Object* owner = nullptr;
    void* target = nullptr;
};

// Header of every managed object. A null deleteMemory marks an object that no release
// frees (stack, static or embedded storage); such objects count as roots for cycle tests.
class Object {
public:
    std::int32_t referenceCount = 0;
    // Set by classes whose free releases nothing else (no members that count or link): outside
    // other frees such an object goes straight back to its pool, without opening the queue that
    // keeps chains of frees flat.
    bool freesNothing = false;
    // Stamp of the last cycle test that visited the object. Stamps are unique in the
    // process, so a mark left by a test in another thread can never match a new test.
    std::int64_t mark = 0;
    DeleteMemory deleteMemory = nullptr;
    void* memoryThis = nullptr;
    PointerXNode* pointerXList = nullptr;

    Object() noexcept = default;
    // A copy is a new object: it shares neither counts nor back-links with its source.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    // A root that goes away leaves no member pointing at freed memory, and an object that
    // waits for a release batch and is destroyed outright leaves the batch.
    ~Object() {
        if (pointerXList != nullptr) {
            clearBackLinks();
        }
        if (referenceCount >= waitingHold) {
            leaveReleaseBatch();
        }
    }

    // The count that the candidate list of a release batch holds on a waiting object: far
    // above any real count, so that it tells a waiting object apart.
    static constexpr std::int32_t waitingHold = std::int32_t{1} << 30;

    void addReference() noexcept { ++referenceCount; }

    void releaseReference() {
        if (--referenceCount > 0) {
            return;
        }
        referenceCount = 0;
        judgeLoss();
    }

    // Drops a count on a value that a member of `linkOwner` links to: where that owner keeps its
    // targets (a root, or a value with counts), the link keeps the value and no check is needed.
    void releaseReferenceLinkedBy(const Object* linkOwner) {
        if (--referenceCount > 0) {
            return;
        }
        referenceCount = 0;
        if (linkOwner != nullptr && keepsTargets(linkOwner)) {
            return;
        }
        judgeLoss();
    }

    // The loss check with its two commonest outcomes first: nothing links to the object, or a
    // keeper is found along first links (an element or local of a live value), as lossCheck would.
    void judgeLoss();

    // Pushes a fresh node at the head of this object's back-link list.
    void linkPointerX(PointerXNode* node, void* target) noexcept {
        node->target = target;
        node->previous = nullptr;
        node->next = pointerXList;
        if (pointerXList != nullptr) {
            pointerXList->previous = node;
        }
        pointerXList = node;
    }

    void unlinkPointerX(PointerXNode* node);
    void relinkPointerX(PointerXNode* node, Object* newObject, void* newTarget);
    void collectCycle();
    bool isUnreachable(std::int64_t stamp);

    // Frees the object through its header; nested frees are queued, so a long chain of
    // objects freed by one release never deepens the native stack.
    void freeMemory();
    // Runs when the count is zero: frees the object or tests it for reachability.
    void lossCheck();

private:
    friend class ReleaseBatch;

    // A root (no deleteMemory) or an object with counts keeps whatever its members link to.
    static bool keepsTargets(const Object* owner) noexcept {
        return owner->deleteMemory == nullptr || owner->referenceCount != 0;
    }
    static constexpr int keeperFound = -2; // below zero, like a spent budget
    int searchKeeper(int depth, int budget) const noexcept;
    bool keptAlongFirstLinks() const noexcept;
    bool keptByDirectOwner() const noexcept;
    void leaveReleaseBatch() noexcept;
    void queueFree();
    void removePointerX(PointerXNode* node) noexcept;
    void clearBackLinks() noexcept;
};

} // namespace Zelo::Kor::ManagedMemory

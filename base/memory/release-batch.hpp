#pragma once

namespace Zelo::Kor::ManagedMemory {

class Object;
struct PointerXNode;
struct ThreadMemory;
struct ThreadScratch;
class RegionNumbers;

// Batched loss checks. When a value's count reaches zero while member links still hold it
// and no keeper is near, the exact test walks its owners back to a keeper: on a long linked
// structure that walk is as long as the structure, at every step over it. While a thread
// has a deferral scope open, such a value is instead taken into a candidate list, which
// holds a count on it (so it keeps what it links, as a counted value does), and a batch
// later judges every candidate in one walk over their owners, linear in what it visits. A
// batch starts at a deferral once the loss checks since the last one reach 32 per value it
// walked, or once the pooled values have grown by twice as many as lived after it (each at
// least a few thousand): the walks cost a constant per check, and what waits stays within
// about twice the size of the live values.
//
// A value whose release closes something outside (a file, socket, process or thread
// handle) must go at the exact moment: while any such value lives in the thread, checks
// are immediate and the list is empty.
class ReleaseBatch {
public:
    // Takes the object into the candidate list when this thread defers; false: check now.
    static bool tryDefer(Object* object);
    // Before a holder drops its link (`dropped`) or its count (null) on a value that another
    // link holds and that is mostly held again soon (a frame's function and closure link, a
    // native method being called): while this thread defers, the value waits for the next
    // batch, so that neither this drop nor the drops until then check it. False when the drop
    // is left to the usual check.
    static bool holdUntilBatch(Object* object, const PointerXNode* dropped = nullptr);
    // The same, once the value was offered this way a few times lately: a value of a single
    // use (a closure made for one call) is checked at once, so that its memory goes back to
    // its pool while still warm.
    static bool holdWhenDroppedOften(Object* object, const PointerXNode* dropped = nullptr);
    // Judges every waiting candidate; a nested call (from a free of the batch) does nothing.
    static void run();

private:
    static void judgeCandidates(ThreadMemory& memory, ThreadScratch& scratch);
    static void walkRegion(ThreadScratch& scratch, RegionNumbers& numbers);
    static void markReached(ThreadScratch& scratch);
};

// Opens and closes a deferral scope of the calling thread; the last close judges what waits.
void deferredReleaseBegin() noexcept;
void deferredReleaseEnd();
// Judges everything that waits, until nothing does.
void releaseDeferredNow();

// Held by a value while it owns an outside resource: releases in its thread are judged at
// once while any hold is engaged. Engaging judges what waits first, so no waiting value
// can keep the resource past its moment.
class OutsideResourceHold {
public:
    OutsideResourceHold() noexcept = default;
    // A copy owns no resource of its own.
    OutsideResourceHold(const OutsideResourceHold&) noexcept {}
    OutsideResourceHold& operator=(const OutsideResourceHold&) noexcept { return *this; }
    ~OutsideResourceHold() { reset(); }

    void engage();
    void reset() noexcept;
    bool isEngaged() const noexcept { return engaged; }

private:
    bool engaged = false;
};

} // namespace Zelo::Kor::ManagedMemory

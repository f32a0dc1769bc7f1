#include "script/runtime/vm/executive-context.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "base/memory/release-batch.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/vm/call-spares.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"

namespace Nuvra::Script {

ExecutiveContextPc::ExecutiveContextPc() {
    switchValue.setOwner(this);
    savedNext.setOwner(this);
}

ExecutiveContextPc::~ExecutiveContextPc() = default;

ExecutiveContextPc* ExecutiveContextPc::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<ExecutiveContextPc>::newMemory();
}

namespace {

// The block's reset, inline where a frame's clear runs it on every return.
inline void resetBlock(ExecutiveContextPc& block) {
    for (InstructionNode** target :
         {&block.catchPc, &block.finallyPc, &block.breakPc, &block.continuePc, &block.breakAfterFinally,
          &block.continueAfterFinally, &block.returnAfterFinally, &block.throwAfterFinally, &block.resumePc,
          &block.finallyResumePc}) {
        *target = nullptr;
    }
    block.valueStackMark = ExecutiveContextPc::noValueStackMark;
    block.functionContext = nullptr;
    block.switchValue.reset();
    block.iteratorReference.reset();
    block.iterator.reset();
    block.savedNext.reset();
}

} // namespace

void ExecutiveContextPc::memoryPoolReset() {
    resetBlock(*this);
}

ExecutiveContextFunction::ExecutiveContextFunction() {
    for (auto* member : {&callee, &thisObject}) {
        member->setOwner(this);
    }
    arguments.setOwner(this);
    variables.setOwner(this);
    suspendedValues.setOwner(this);
    functionParent.setOwner(this);
    functionContext = this;
}

ExecutiveContextFunction::~ExecutiveContextFunction() = default;

namespace {

// Frames with more locals than this make a fresh reference to the later ones on every use.
constexpr std::uint32_t ownReferenceLimit = 64;

} // namespace

VariableReferenceObject* ExecutiveContextFunction::ownReference(bool ofArguments, std::uint32_t index) {
    VariableArray* array = (ofArguments ? arguments : variables).get();
    if (index >= ownReferenceLimit) {
        return VariableReferenceObject::newElement(array, index);
    }
    std::vector<TPointer<VariableReferenceObject>>& cache =
        ofArguments ? argumentReferences : variableReferences;
    if (cache.size() <= index) {
        cache.resize(index + 1);
    }
    // A tail call may have given the frame other arrays since the reference was made.
    TPointer<VariableReferenceObject>& cached = cache[index];
    if (cached == nullptr || !cached->isElementOf(array, index)) {
        cached = VariableReferenceObject::newElement(array, index);
        holdsOwn = true;
    }
    return cached.get();
}

// The first hold of the call, or arrays that a tail call gave the frame since the last.
void ExecutiveContextFunction::holdChangedArray(bool ofArguments) {
    (ofArguments ? heldArguments : heldVariables) = (ofArguments ? arguments : variables).get();
    holdsOwn = true;
}

namespace {

// The function, its closure link and `this` of a call are often those of many calls.
template <class T> void dropHeldAgainSoon(TPointerX<T>& member) {
    T* target = member.get();
    if (target == nullptr) {
        return;
    }
    if (target->referenceCount == 0) {
        Zelo::Kor::ManagedMemory::ReleaseBatch::holdWhenDroppedOften(target, &member);
    }
    // While calls nest, the frame's link is the newest of its target's: one that counts (held, or
    // waiting for the batch) lets it go from the head of its list without the general relink.
    if (target->referenceCount > 0 && target->pointerXList == &member) {
        target->pointerXList = member.next;
        if (member.next != nullptr) {
            member.next->previous = nullptr;
        }
        member.target = nullptr;
        return;
    }
    member.reset();
}

} // namespace

void ExecutiveContextFunction::memoryPoolReset() {
    clear(nullptr);
    dropOwnReferences();
}

void ExecutiveContextFunction::clearKeepingArrays(CallSpares& spares) {
    clear(&spares);
}

// An argument list or a local-variable array that nothing but the frame holds (no closure kept
// it) is emptied for the next call.
bool ExecutiveContextFunction::keepArray(TPointerX<VariableArray>& member, CallSpares& spares) {
    VariableArray* array = member.get();
    const bool onlyFrame =
        array != nullptr && array->referenceCount == 0 &&
        array->pointerXList == static_cast<Zelo::Kor::ManagedMemory::PointerXNode*>(&member) &&
        member.next == nullptr;
    if (!onlyFrame || spares.isFull()) {
        return false;
    }
    // The frame's link is the array's only one: both sides let go without a loss check.
    array->pointerXList = nullptr;
    member.target = nullptr;
    array->addReference();
    spares.keep(array);
    return true;
}

void ExecutiveContextFunction::clear(CallSpares* spares) {
    resetBlock(*this);
    functionContext = this;
    dropHeldAgainSoon(callee);
    dropHeldAgainSoon(thisObject);
    if (spares == nullptr || !keepArray(arguments, *spares)) {
        arguments.reset();
    }
    if (spares == nullptr || !keepArray(variables, *spares)) {
        variables.reset();
    }
    suspendedValues.reset();
    dropHeldAgainSoon(functionParent);
    codeSegment.reset();
    includedFilesMark = noIncludedFilesMark;
    splicedRuns.clear();
}

void ExecutiveContextFunction::dropOwnReferences() {
    if (!holdsOwn) {
        return;
    }
    holdsOwn = false;
    argumentReferences.clear();
    variableReferences.clear();
    heldArguments.reset();
    heldVariables.reset();
}

ExecutiveContextFunction* ExecutiveContextFunction::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<ExecutiveContextFunction>::newMemory();
}

} // namespace Nuvra::Script

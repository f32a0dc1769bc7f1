#include "script/runtime/vm/executive-context.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "base/memory/release-batch.hpp"
#include "script/runtime/value/variable-array.hpp"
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

void ExecutiveContextPc::memoryPoolReset() {
    for (InstructionNode** target :
         {&catchPc, &finallyPc, &breakPc, &continuePc, &breakAfterFinally, &continueAfterFinally,
          &returnAfterFinally, &throwAfterFinally, &resumePc, &finallyResumePc}) {
        *target = nullptr;
    }
    valueStackMark = noValueStackMark;
    functionContext = nullptr;
    switchValue.reset();
    iteratorReference.reset();
    iterator.reset();
    savedNext.reset();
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
    member.reset();
}

} // namespace

void ExecutiveContextFunction::memoryPoolReset() {
    clear(nullptr, 0);
    dropOwnReferences();
}

void ExecutiveContextFunction::clearKeepingArguments(std::vector<TPointer<VariableArray>>& spares,
                                                     std::size_t limit) {
    clear(&spares, limit);
}

bool ExecutiveContextFunction::keepArguments(std::vector<TPointer<VariableArray>>& spares,
                                             std::size_t limit) {
    VariableArray* array = arguments.get();
    const bool onlyFrame =
        array != nullptr && array->referenceCount == 0 &&
        array->pointerXList == static_cast<Zelo::Kor::ManagedMemory::PointerXNode*>(&arguments) &&
        arguments.next == nullptr;
    if (!onlyFrame || spares.size() >= limit) {
        return false;
    }
    TPointer<VariableArray> held(array);
    arguments.reset();
    array->memoryPoolReset();
    spares.push_back(std::move(held));
    return true;
}

void ExecutiveContextFunction::clear(std::vector<TPointer<VariableArray>>* spares, std::size_t limit) {
    ExecutiveContextPc::memoryPoolReset();
    functionContext = this;
    dropHeldAgainSoon(callee);
    dropHeldAgainSoon(thisObject);
    if (spares == nullptr || !keepArguments(*spares, limit)) {
        arguments.reset();
    }
    variables.reset();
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

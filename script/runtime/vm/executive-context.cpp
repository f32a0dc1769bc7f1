#include "script/runtime/vm/executive-context.hpp"

#include "base/memory/memory-pool-active.hpp"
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
    }
    return cached.get();
}

void ExecutiveContextFunction::memoryPoolReset() {
    ExecutiveContextPc::memoryPoolReset();
    functionContext = this;
    for (auto* member : {&callee, &thisObject}) {
        member->reset();
    }
    arguments.reset();
    variables.reset();
    suspendedValues.reset();
    functionParent.reset();
    codeSegment.reset();
    includedFilesMark = noIncludedFilesMark;
    splicedRuns.clear();
    dropOwnReferences();
}

void ExecutiveContextFunction::dropOwnReferences() {
    argumentReferences.clear();
    variableReferences.clear();
}

ExecutiveContextFunction* ExecutiveContextFunction::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<ExecutiveContextFunction>::newMemory();
}

} // namespace Nuvra::Script

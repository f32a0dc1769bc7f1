#include "script/runtime/vm/executive-context.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/vm/function-parent.hpp"

namespace Nuvra::Script {

ExecutiveContextPc::ExecutiveContextPc() {
    switchValue.setOwner(this);
    savedNext.setOwner(this);
}

ExecutiveContextPc::~ExecutiveContextPc() = default;

ExecutiveContextPc* ExecutiveContextPc::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<ExecutiveContextPc>::newMemory();
}

bool ExecutiveContextPc::isFunctionContext() const {
    return static_cast<const ExecutiveContextPc*>(functionContext) == this;
}

ExecutiveContextFunction::ExecutiveContextFunction() {
    for (auto* member : {&callee, &thisObject}) {
        member->setOwner(this);
    }
    arguments.setOwner(this);
    variables.setOwner(this);
    functionParent.setOwner(this);
    functionContext = this;
}

ExecutiveContextFunction::~ExecutiveContextFunction() = default;

ExecutiveContextFunction* ExecutiveContextFunction::newContext() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<ExecutiveContextFunction>::newMemory();
}

} // namespace Nuvra::Script

#include "script/extensions/thread/variable-atomic.hpp"

#include "script/runtime/value/value-pool.hpp"

#include <memory>
#include <utility>

namespace Nuvra::Script::Extension::Thread {

VariableAtomic::VariableAtomic() {
    variableType = typeKey();
}

VariableAtomic::~VariableAtomic() {
    if (AtomicCell* held = std::exchange(cell, nullptr)) {
        held->release();
    }
}

VariableAtomic* VariableAtomic::newVariable() {
    std::unique_ptr<AtomicCell> fresh(AtomicCell::newCell());
    VariableAtomic* handle = newPooled<VariableAtomic>();
    handle->cell = fresh.release();
    return handle;
}

VariableAtomic* VariableAtomic::newVariable(AtomicCell* shared) {
    VariableAtomic* handle = newPooled<VariableAtomic>();
    shared->acquire();
    handle->cell = shared;
    return handle;
}

// Runs in the receiving thread while the owner of this handle waits: the copy shares the cell.
Variable* VariableAtomic::clone(SymbolList&) {
    return newVariable(cell);
}

} // namespace Nuvra::Script::Extension::Thread

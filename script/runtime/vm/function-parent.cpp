/*
 * Makes closure links in the thread's active memory pool, each set as the owner of its three
 * pointers when constructed.
 */
#include "script/runtime/vm/function-parent.hpp"

#include "base/memory/memory-pool-active.hpp"

namespace Nuvra::Script {

FunctionParent::FunctionParent() {
    parent.setOwner(this);
    variables.setOwner(this);
    arguments.setOwner(this);
}

FunctionParent* FunctionParent::newFunctionParent() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement<FunctionParent>::newMemory();
}

} // namespace Nuvra::Script

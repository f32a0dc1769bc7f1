/*
 * Registers a thread's singletons and memory pools from lists of types. The place of a type in
 * these lists matters, because pools are destroyed in the reverse of the order in which they were
 * registered. The separate calls count as one long sequence, so moving a call changes the order
 * just as moving a type does.
 */
#include "script/runtime/vm/script-memory.hpp"

#include "base/memory/memory-pool-active.hpp"
#include "base/memory/singleton-thread.hpp"
#include "script/runtime/value/array-iterator.hpp"
#include "script/runtime/value/object-iterator.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-native-vm-function.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/instruction-context.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"
#include "script/runtime/vm/variable-stack-trace.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace Nuvra::Script {

namespace {

using Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement;
using Zelo::Kor::ManagedMemory::TSingletonThread;

// The comma fold runs from left to right, so the types are registered in the order they are
// written.
template <typename... Types> void registerSingletons() {
    (TSingletonThread<Types>::registerThread(), ...);
}

// Same order as above: for a list of A, then B, the pool of A is registered first and that of B is
// destroyed first.
template <typename... Types> void registerPools() {
    (TMemoryPoolActiveThreadImplement<Types>::registerThread(), ...);
}

} // namespace

void initScriptMemory() {
    registerSingletons<SymbolList, XValueUndefined, XContext, XGlobalObject>();
    // The machine's own structures, then the values, the script function last: the newest
    // typed pool is the first destroyed and its objects may hold any of the others.
    registerPools<InstructionList, InstructionContext, ExecutiveContextPc, ExecutiveContextFunction,
                  FunctionParent>();
    // Registered ahead of the values, so the iterator pools are still there while the value pools
    // are being destroyed.
    registerPools<ArrayIteratorKey, ArrayIteratorValue, ObjectIteratorKey, ObjectIteratorValue>();
    // A new value type belongs before VariableVmFunction, which has to stay at the end. Its place
    // among the others should follow the same rule: a type whose objects hold another's comes
    // after it.
    registerPools<Prototype, Variable, VariableNull, VariableBoolean, VariableNumber, VariableString,
                  VariableSymbol, VariableArray, VariableAssociativeArray, VariableObject, VariableFunction,
                  VariableResource, VariableArgumentLevel, VariableNativeVmFunction, VariableOperator21,
                  VariableOperator22, VariableOperator23, VariableOperator31, VariableOperator32,
                  VariableOperator33, VariableReferenceObject, VariableStackTrace, VariableVmProgramCounter,
                  VariableVmFunction>();
}

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction.hpp"

#include <cstdint>

namespace Nuvra::Script {

// Calls: a script function is entered (or resumed) on the context stack, without native
// recursion; any other callee answers through functionApply at once.
void instructionCall(InstructionContext* context, Variable* operand);
void instructionCallConstructor(InstructionContext* context, Variable* operand);
void instructionCallWithThis(InstructionContext* context, Variable* operand);
void instructionApply(InstructionContext* context, Variable* operand);
void instructionCallMember(InstructionContext* context, Variable* operand);
void instructionCallGlobal(InstructionContext* context, Variable* operand);

// The same calls followed by a return, reusing the running function's context.
void instructionTailCall(InstructionContext* context, Variable* operand);
void instructionTailCallConstructor(InstructionContext* context, Variable* operand);
void instructionTailCallWithThis(InstructionContext* context, Variable* operand);
void instructionTailApply(InstructionContext* context, Variable* operand);
void instructionTailCallMember(InstructionContext* context, Variable* operand);
void instructionTailCallGlobal(InstructionContext* context, Variable* operand);

void instructionReturn(InstructionContext* context, Variable* operand);
void instructionConstructResult(InstructionContext* context, Variable* operand);
void instructionStop(InstructionContext* context, Variable* operand);
void instructionHalt(InstructionContext* context, Variable* operand);

// Kind 59: moves the function's body into a code segment of its own on its first run, then
// makes a closure on every run.
void instructionFunction(InstructionContext* context, Variable* operand);
void instructionFunctionClosure(InstructionContext* context, Variable* operand);

// Emitted directly by the executive: a VM-level native, and a store of the operand itself.
void instructionCallNativeVm(InstructionContext* context, Variable* operand);
void instructionStoreOperand(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

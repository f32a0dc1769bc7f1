#pragma once

#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// References to assignable places and reads of the same places by value, array and object
// building, type tests, increments, deletes, and the running function and its arguments.
void instructionAssignPop(InstructionContext* context, Variable* operand);
void instructionStoreReference(InstructionContext* context, Variable* operand);
void instructionElement(InstructionContext* context, Variable* operand);
void instructionNewArray(InstructionContext* context, Variable* operand);
void instructionAppend(InstructionContext* context, Variable* operand);
void instructionAppendKeepValue(InstructionContext* context, Variable* operand);
void instructionAppendReference(InstructionContext* context, Variable* operand);
void instructionReferenceGlobal(InstructionContext* context, Variable* operand);
void instructionReferenceMember(InstructionContext* context, Variable* operand);
void instructionReferenceElement(InstructionContext* context, Variable* operand);
void instructionDereference(InstructionContext* context, Variable* operand);
void instructionInstanceOf(InstructionContext* context, Variable* operand);
void instructionTypeOf(InstructionContext* context, Variable* operand);
void instructionPreIncrement(InstructionContext* context, Variable* operand);
void instructionPostIncrement(InstructionContext* context, Variable* operand);
void instructionPreDecrement(InstructionContext* context, Variable* operand);
void instructionPostDecrement(InstructionContext* context, Variable* operand);
void instructionDuplicate(InstructionContext* context, Variable* operand);
void instructionSetPrototype(InstructionContext* context, Variable* operand);
void instructionReferenceArgument(InstructionContext* context, Variable* operand);
void instructionArgument(InstructionContext* context, Variable* operand);
void instructionReferenceVariable(InstructionContext* context, Variable* operand);
void instructionVariable(InstructionContext* context, Variable* operand);
void instructionReferenceOuterArgument(InstructionContext* context, Variable* operand);
void instructionOuterArgument(InstructionContext* context, Variable* operand);
void instructionReferenceOuterVariable(InstructionContext* context, Variable* operand);
void instructionOuterVariable(InstructionContext* context, Variable* operand);
void instructionSelf(InstructionContext* context, Variable* operand);
void instructionArguments(InstructionContext* context, Variable* operand);
void instructionDeleteElement(InstructionContext* context, Variable* operand);
void instructionDeleteMember(InstructionContext* context, Variable* operand);
// A member reference and its assignment around one plain push, without the reference object:
// the first makes the member as the reference would and leaves the owner on the stack, the
// second stores into the member found again, as the reference's store would.
void instructionTouchMember(InstructionContext* context, Variable* operand);
void instructionAssignMemberPop(InstructionContext* context, Variable* operand);
// The same for a local or an argument (the operand: its index, then 1 for an argument): the
// slot is made where the reference was and the frame's array is its owner meanwhile.
void instructionTouchLocal(InstructionContext* context, Variable* operand);
void instructionAssignLocalPop(InstructionContext* context, Variable* operand);
// The same for an element: the owner and the key wait on the stack for the store.
void instructionTouchElement(InstructionContext* context, Variable* operand);
void instructionAssignElementPop(InstructionContext* context, Variable* operand);

[[noreturn]] void notAnArgumentArray();
// The argument array of a call: compiled code always passes one; anything else raises
// "parameter not an Array". Inline, as every call and every argument takes it.
inline VariableArray& argumentArray(Variable* value) {
    if (!isVariable<VariableArray>(value)) {
        notAnArgumentArray();
    }
    return *static_cast<VariableArray*>(value);
}
// Argument n and local variable n of the running function, made holding undefined when
// missing; "arguments symbol" or "variables symbol" when the function keeps no such array.
TPointerX<Variable>& argumentSlot(InstructionContext* context, std::uint32_t index);
TPointerX<Variable>& variableSlot(InstructionContext* context, std::uint32_t index);
// Appends a value as the array's next element.
void appendElement(VariableArray& array, Variable* value);

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/instruction-context.hpp"

#include <cstdint>

namespace Nuvra::Script {

class VariableReferenceObject;

// Operands and results shared by the instruction procedures.

inline Symbol symbolOf(Variable* operand) {
    return static_cast<VariableSymbol*>(operand)->value;
}

// The same operand as a member's name, with its look-up hint.
inline VariableSymbol* memberName(Variable* operand) {
    return static_cast<VariableSymbol*>(operand);
}

// Kinds that address an argument or a local variable keep its index in a symbol operand.
inline std::uint32_t indexOf(Variable* operand) {
    return static_cast<VariableSymbol*>(operand)->value;
}

inline TPointer<Variable> newNumber(double x) {
    return TPointer<Variable>(VariableNumber::newVariable(canonicalNumber(x)));
}

// The number that `slot` alone holds, or null: nobody else can see it change, so a step may go
// into it in place.
inline VariableNumber* soleNumber(TPointerX<Variable>& slot) {
    Variable* held = slot.soleTarget();
    return held != nullptr && isNumber(held) ? static_cast<VariableNumber*>(held) : nullptr;
}

// What a local or an argument of the running frame holds, read without making its slot: null
// where the slot is not made yet, or there is no frame. The first page is read at once.
inline Variable* heldValue(const VariableArray* array, std::uint32_t index) {
    if (array == nullptr) {
        return nullptr;
    }
    Variable* value = array->value.firstPageValue(index);
    return value != nullptr ? value : array->value.valueBelowLength(index);
}
inline Variable* localValue(const InstructionContext* context, std::uint32_t index) {
    const ExecutiveContextFunction* function = context->contextFunction;
    return heldValue(function != nullptr ? function->variables.get() : nullptr, index);
}
inline Variable* argumentValue(const InstructionContext* context, std::uint32_t index) {
    const ExecutiveContextFunction* function = context->contextFunction;
    return heldValue(function != nullptr ? function->arguments.get() : nullptr, index);
}

// The number a local of the running frame's first page alone holds, found without making its
// slot; null otherwise, where the general path must run.
inline VariableNumber* soleLocalNumber(const InstructionContext* context, std::uint32_t index) {
    ExecutiveContextFunction* function = context->contextFunction;
    VariableArray* array = function != nullptr ? function->variables.get() : nullptr;
    TPointerX<Variable>* slot = array != nullptr ? array->value.firstPageHeldSlot(index) : nullptr;
    return slot != nullptr ? soleNumber(*slot) : nullptr;
}

inline void pushBoolean(InstructionContext* context, bool value) {
    context->push(context->booleanValue(value));
}

// Error texts raised by more than one procedure.
inline constexpr const char* errorNotAssignable = "assign of a non reference";
inline constexpr const char* errorNotAReference = "not a reference";

// The value as a reference; anything else throws `message`, which the run loop raises as the
// script error of the running instruction. Never null.
VariableReferenceObject* asReference(InstructionContext* context, Variable* value, const char* message);

} // namespace Nuvra::Script

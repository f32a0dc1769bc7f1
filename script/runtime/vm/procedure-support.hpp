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
    Variable* held = slot.get();
    if (held == nullptr || held->referenceCount != 0 || held->pointerXList != &slot || slot.next != nullptr ||
        !isNumber(held)) {
        return nullptr;
    }
    return static_cast<VariableNumber*>(held);
}

// What a local of the running frame holds, read without making its slot: null where the slot is
// not made yet, or there is no frame.
inline Variable* localValue(const InstructionContext* context, std::uint32_t index) {
    const ExecutiveContextFunction* function = context->contextFunction;
    const VariableArray* array = function != nullptr ? function->variables.get() : nullptr;
    return array != nullptr ? array->value.valueBelowLength(index) : nullptr;
}

// The same for an argument.
inline Variable* argumentValue(const InstructionContext* context, std::uint32_t index) {
    const ExecutiveContextFunction* function = context->contextFunction;
    const VariableArray* array = function != nullptr ? function->arguments.get() : nullptr;
    return array != nullptr ? array->value.valueBelowLength(index) : nullptr;
}

// The number a local of the running frame alone holds, found without making its slot; null
// otherwise. A value linked once is linked by that slot only, so nobody else sees it change.
inline VariableNumber* soleLocalNumber(const InstructionContext* context, std::uint32_t index) {
    Variable* held = localValue(context, index);
    if (held == nullptr || held->referenceCount != 0 || held->pointerXList == nullptr ||
        held->pointerXList->next != nullptr || !isNumber(held)) {
        return nullptr;
    }
    return static_cast<VariableNumber*>(held);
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

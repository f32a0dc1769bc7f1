#pragma once

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/instruction-context.hpp"

#include <cmath>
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

// Every NaN a script sees is the one with its sign bit set.
inline TPointer<Variable> newNumber(double x) {
    return TPointer<Variable>(VariableNumber::newVariable(std::isnan(x) ? notANumber() : x));
}

inline void pushBoolean(InstructionContext* context, bool value) {
    context->push(VariableBoolean::newVariable(value));
}

// The value as a reference, or the script error `message` raised (and null answered).
VariableReferenceObject* asReference(InstructionContext* context, Variable* value, const char* message);

} // namespace Nuvra::Script

#include "script/runtime/vm/fused-procedures.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/reference-procedures.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <cmath>

namespace Nuvra::Script {

namespace {

using OwnArray = TPointerX<VariableArray> ExecutiveContextFunction::*;

// A number in the first page of the running frame's array is read at once; anything else takes
// the general path, which makes the slot and converts its value.
template <OwnArray member, TPointerX<Variable>& (*slotOf)(InstructionContext*, std::uint32_t)>
double ownNumber(InstructionContext* context, std::uint32_t index) {
    const ExecutiveContextFunction* function = context->contextFunction;
    const VariableArray* array = function != nullptr ? (function->*member).get() : nullptr;
    const Variable* value = array != nullptr ? array->value.firstPageValue(index) : nullptr;
    if (value != nullptr && isNumber(value)) {
        return static_cast<const VariableNumber*>(value)->value;
    }
    return slotOf(context, index)->toNumber();
}

double argumentNumber(InstructionContext* context, std::uint32_t index) {
    return ownNumber<&ExecutiveContextFunction::arguments, argumentSlot>(context, index);
}

double variableNumber(InstructionContext* context, std::uint32_t index) {
    return ownNumber<&ExecutiveContextFunction::variables, variableSlot>(context, index);
}

void pushResult(InstructionContext* context, double x) {
    context->pushNumber(canonicalNumber(x));
}

void jumpUnless(InstructionContext* context, bool condition, InstructionNode* target) {
    if (!condition) {
        context->nextPc = target;
    }
}

const VariableOperator22& pair(Variable* operand) {
    return *static_cast<VariableOperator22*>(operand);
}

const VariableOperator31& comparison(Variable* operand) {
    return *static_cast<VariableOperator31*>(operand);
}

[[gnu::cold, gnu::noinline]] void storeCanonical(VariableNumber* sole, double x) {
    sole->value = canonicalNumber(x);
}

// The NaN case is a tail call, so that the step stays a leaf.
void stepNumber(VariableNumber* sole) {
    const double x = sole->value + 1.0;
    if (std::isnan(x)) [[unlikely]] {
        storeCanonical(sole, x);
        return;
    }
    sole->value = x;
}

// A number the slot alone holds takes the step in place.
void stepSlot(TPointerX<Variable>& slot) {
    if (VariableNumber* sole = soleNumber(slot)) {
        stepNumber(sole);
        return;
    }
    slot = newNumber(slot->toNumber() + 1.0);
}

} // namespace

void instructionIncrementGlobal(InstructionContext*, Variable* operand) {
    stepSlot(getGlobalReference(symbolOf(operand)));
}

void instructionArgumentMinusConstant(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator21*>(operand);
    pushResult(context, argumentNumber(context, fused.index) - fused.value);
}

// Operands of the two-local forms: index is the later local of the source, index2 the earlier.
void instructionLocalMinusLocal(InstructionContext* context, Variable* operand) {
    const double left = variableNumber(context, pair(operand).index2);
    pushResult(context, left - variableNumber(context, pair(operand).index));
}

void instructionLocalPlusLocal(InstructionContext* context, Variable* operand) {
    // Two numbers add without running script code, so the slots keep them alive meanwhile.
    Variable* const first = variableSlot(context, pair(operand).index2).get();
    Variable* const second = variableSlot(context, pair(operand).index).get();
    if (isVariable<VariableNumber>(first) && isVariable<VariableNumber>(second)) {
        pushResult(context,
                   static_cast<VariableNumber*>(first)->value + static_cast<VariableNumber*>(second)->value);
        return;
    }
    // Anything else may run script code that assigns the locals: counted, the values outlive that.
    const TPointer<Variable> left = first;
    const TPointer<Variable> right = second;
    context->push(left->operatorPlus(right.get()));
}

void instructionLocalTimesLocal(InstructionContext* context, Variable* operand) {
    const double left = variableNumber(context, pair(operand).index2);
    pushResult(context, left * variableNumber(context, pair(operand).index));
}

// NaN is unequal to everything and never less, so it always jumps.
void instructionJumpUnlessArgumentEqual(InstructionContext* context, Variable* operand) {
    const VariableOperator31& fused = comparison(operand);
    jumpUnless(context, argumentNumber(context, fused.index) == fused.value, fused.pc);
}

void instructionJumpUnlessGlobalLess(InstructionContext* context, Variable* operand) {
    const VariableOperator31& fused = comparison(operand);
    const double global = getGlobalObject()->operatorReference(fused.index)->toNumber();
    jumpUnless(context, global < fused.value, fused.pc);
}

void instructionJumpUnlessArgumentLess(InstructionContext* context, Variable* operand) {
    const VariableOperator31& fused = comparison(operand);
    jumpUnless(context, argumentNumber(context, fused.index) < fused.value, fused.pc);
}

void instructionJumpUnlessGreater(InstructionContext* context, Variable* operand) {
    const TPointer<Variable> right = context->pop();
    const TPointer<Variable> left = context->pop();
    jumpUnless(context, left->isGreater(right.get()), jumpTarget(operand));
}

void instructionLocalSquare(InstructionContext* context, Variable* operand) {
    const double value = variableNumber(context, indexOf(operand));
    pushResult(context, value * value);
}

void instructionAssignLocalSquare(InstructionContext* context, Variable* operand) {
    const double value = variableNumber(context, pair(operand).index2);
    variableSlot(context, pair(operand).index) = newNumber(value * value);
}

namespace {

[[gnu::noinline]] void stepLocal(InstructionContext* context, std::uint32_t index) {
    stepSlot(variableSlot(context, index));
}

} // namespace

void instructionIncrementLocal(InstructionContext* context, Variable* operand) {
    if (VariableNumber* sole = soleLocalNumber(context, indexOf(operand))) {
        stepNumber(sole);
        return;
    }
    stepLocal(context, indexOf(operand));
}

} // namespace Nuvra::Script

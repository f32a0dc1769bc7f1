#include "script/runtime/vm/fused-procedures.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/reference-procedures.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace Nuvra::Script {

namespace {

double argumentNumber(InstructionContext* context, std::uint32_t index) {
    return argumentSlot(context, index)->toNumber();
}

double variableNumber(InstructionContext* context, std::uint32_t index) {
    return variableSlot(context, index)->toNumber();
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

void stepNumber(VariableNumber* sole) {
    sole->value = canonicalNumber(sole->value + 1.0);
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
    context->push(newNumber(argumentNumber(context, fused.index) - fused.value));
}

// Operands of the two-local forms: index is the later local of the source, index2 the earlier.
void instructionLocalMinusLocal(InstructionContext* context, Variable* operand) {
    const double left = variableNumber(context, pair(operand).index2);
    context->push(newNumber(left - variableNumber(context, pair(operand).index)));
}

void instructionLocalPlusLocal(InstructionContext* context, Variable* operand) {
    // Two numbers add without running script code, so the slots keep them alive meanwhile.
    Variable* const first = variableSlot(context, pair(operand).index2).get();
    Variable* const second = variableSlot(context, pair(operand).index).get();
    if (isVariable<VariableNumber>(first) && isVariable<VariableNumber>(second)) {
        context->push(newNumber(static_cast<VariableNumber*>(first)->value +
                                static_cast<VariableNumber*>(second)->value));
        return;
    }
    // Anything else may run script code that assigns the locals: counted, the values outlive that.
    const TPointer<Variable> left = first;
    const TPointer<Variable> right = second;
    context->push(left->operatorPlus(right.get()));
}

void instructionLocalTimesLocal(InstructionContext* context, Variable* operand) {
    const double left = variableNumber(context, pair(operand).index2);
    context->push(newNumber(left * variableNumber(context, pair(operand).index)));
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
    context->push(newNumber(value * value));
}

void instructionAssignLocalSquare(InstructionContext* context, Variable* operand) {
    const double value = variableNumber(context, pair(operand).index2);
    variableSlot(context, pair(operand).index) = newNumber(value * value);
}

void instructionIncrementLocal(InstructionContext* context, Variable* operand) {
    if (VariableNumber* sole = soleLocalNumber(context, indexOf(operand))) {
        stepNumber(sole);
        return;
    }
    stepSlot(variableSlot(context, indexOf(operand)));
}

} // namespace Nuvra::Script

/*
 * Makes the operand objects that fused instructions carry. The six classes follow one pattern: the
 * constructor stores the class's own type key in variableType, and newVariable takes an object
 * from the pool and then writes every field the class declares, so the result does not depend on
 * what the object held before. Nothing is checked on the way: indexes, operation kinds and jump
 * targets are stored as the caller gives them.
 */
#include "script/runtime/vm/variable-operator.hpp"

#include "script/runtime/value/type-registry.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

TypeKey* VariableOperator21::typeKey() {
    return typeKeyOf<VariableOperator21>();
}

VariableOperator21::VariableOperator21() {
    variableType = typeKey();
}

VariableOperator21* VariableOperator21::newVariable(std::uint32_t index, double value) {
    VariableOperator21* operand = newPooled<VariableOperator21>();
    operand->index = index;
    operand->value = value;
    return operand;
}

bool VariableOperator21::toBoolean() {
    return true;
}

TypeKey* VariableOperator22::typeKey() {
    return typeKeyOf<VariableOperator22>();
}

VariableOperator22::VariableOperator22() {
    variableType = typeKey();
}

// Both parameters are plain 32-bit numbers, so the compiler accepts them swapped; the order has to
// match what the instruction's kind reads from each field.
VariableOperator22* VariableOperator22::newVariable(std::uint32_t index, std::uint32_t index2) {
    VariableOperator22* operand = newPooled<VariableOperator22>();
    operand->index = index;
    operand->index2 = index2;
    return operand;
}

bool VariableOperator22::toBoolean() {
    return true;
}

TypeKey* VariableOperator32::typeKey() {
    return typeKeyOf<VariableOperator32>();
}

VariableOperator32::VariableOperator32() {
    variableType = typeKey();
}

VariableOperator32* VariableOperator32::newVariable(std::uint32_t index, std::uint32_t operation,
                                                    double value) {
    VariableOperator32* operand = newPooled<VariableOperator32>();
    operand->index = index;
    operand->operation = operation;
    operand->value = value;
    return operand;
}

bool VariableOperator32::toBoolean() {
    return true;
}

TypeKey* VariableOperator33::typeKey() {
    return typeKeyOf<VariableOperator33>();
}

VariableOperator33::VariableOperator33() {
    variableType = typeKey();
}

// Each index comes with its flag and means nothing without it: left 2 is argument 2 if
// leftIsArgument is true, and local variable 2 if it is false.
VariableOperator33* VariableOperator33::newVariable(std::uint32_t left, bool leftIsArgument,
                                                    std::uint32_t right, bool rightIsArgument,
                                                    std::uint32_t operation) {
    VariableOperator33* operand = newPooled<VariableOperator33>();
    operand->left = left;
    operand->leftIsArgument = leftIsArgument;
    operand->right = right;
    operand->rightIsArgument = rightIsArgument;
    operand->operation = operation;
    return operand;
}

bool VariableOperator33::toBoolean() {
    return true;
}

TypeKey* VariableOperator31::typeKey() {
    return typeKeyOf<VariableOperator31>();
}

VariableOperator31::VariableOperator31() {
    variableType = typeKey();
}

// The operand keeps the bare pointer and takes no ownership, so the instruction must outlive it.
VariableOperator31* VariableOperator31::newVariable(std::uint32_t index, double value, InstructionNode* pc) {
    VariableOperator31* operand = newPooled<VariableOperator31>();
    operand->index = index;
    operand->value = value;
    operand->pc = pc;
    return operand;
}

bool VariableOperator31::toBoolean() {
    return true;
}

TypeKey* VariableOperator23::typeKey() {
    return typeKeyOf<VariableOperator23>();
}

VariableOperator23::VariableOperator23() {
    variableType = typeKey();
}

// Both pointers have one type and are not owned: the start of the run comes first, the place to go
// on from second.
VariableOperator23* VariableOperator23::newVariable(InstructionNode* firstPc, InstructionNode* pc) {
    VariableOperator23* operand = newPooled<VariableOperator23>();
    operand->firstPc = firstPc;
    operand->pc = pc;
    return operand;
}

bool VariableOperator23::toBoolean() {
    return true;
}

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// Constants, globals, assignment and the one- and two-operand operators. Two-operand
// procedures pop the right operand first.
void instructionPushUndefined(InstructionContext* context, Variable* operand);
void instructionPushGlobal(InstructionContext* context, Variable* operand);
void instructionPushConstant(InstructionContext* context, Variable* operand);
// A number constant and the operator after it, fused: the constant's step, as above; and the
// same with a local on the left.
void instructionConstantStep(InstructionContext* context, Variable* operand);
void instructionLocalOpConstant(InstructionContext* context, Variable* operand);
// A local compared with null by one of the four equalities, or two locals or arguments compared.
void instructionLocalNullTest(InstructionContext* context, Variable* operand);
void instructionLocalComparison(InstructionContext* context, Variable* operand);
// The element of a local or argument at the key another one holds.
void instructionLocalElement(InstructionContext* context, Variable* operand);
void instructionMember(InstructionContext* context, Variable* operand);

void instructionAssign(InstructionContext* context, Variable* operand);
void instructionAssignAdd(InstructionContext* context, Variable* operand);
void instructionAssignSubtract(InstructionContext* context, Variable* operand);
// The two above with the answer dropped, fused from the statement's Pop.
void instructionAssignAddPop(InstructionContext* context, Variable* operand);
void instructionAssignSubtractPop(InstructionContext* context, Variable* operand);
void instructionAssignModulo(InstructionContext* context, Variable* operand);
void instructionAssignDivide(InstructionContext* context, Variable* operand);
void instructionAssignMultiply(InstructionContext* context, Variable* operand);
void instructionAssignBitOr(InstructionContext* context, Variable* operand);
void instructionAssignBitAnd(InstructionContext* context, Variable* operand);
void instructionAssignShiftLeft(InstructionContext* context, Variable* operand);
void instructionAssignShiftRight(InstructionContext* context, Variable* operand);
void instructionAssignShiftRightUnsigned(InstructionContext* context, Variable* operand);
void instructionAssignBitXor(InstructionContext* context, Variable* operand);

void instructionEqual(InstructionContext* context, Variable* operand);
void instructionNotEqual(InstructionContext* context, Variable* operand);
void instructionStrictEqual(InstructionContext* context, Variable* operand);
void instructionStrictNotEqual(InstructionContext* context, Variable* operand);
void instructionLess(InstructionContext* context, Variable* operand);
void instructionLessOrEqual(InstructionContext* context, Variable* operand);
void instructionGreater(InstructionContext* context, Variable* operand);
void instructionGreaterOrEqual(InstructionContext* context, Variable* operand);
void instructionLogicalOr(InstructionContext* context, Variable* operand);
void instructionLogicalAnd(InstructionContext* context, Variable* operand);
void instructionIn(InstructionContext* context, Variable* operand);

void instructionAdd(InstructionContext* context, Variable* operand);
void instructionSubtract(InstructionContext* context, Variable* operand);
void instructionMultiply(InstructionContext* context, Variable* operand);
void instructionDivide(InstructionContext* context, Variable* operand);
void instructionModulo(InstructionContext* context, Variable* operand);
void instructionBitOr(InstructionContext* context, Variable* operand);
void instructionBitAnd(InstructionContext* context, Variable* operand);
void instructionBitXor(InstructionContext* context, Variable* operand);
void instructionShiftLeft(InstructionContext* context, Variable* operand);
void instructionShiftRight(InstructionContext* context, Variable* operand);
void instructionShiftRightUnsigned(InstructionContext* context, Variable* operand);

void instructionToNumber(InstructionContext* context, Variable* operand);
void instructionNot(InstructionContext* context, Variable* operand);
void instructionBitNot(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

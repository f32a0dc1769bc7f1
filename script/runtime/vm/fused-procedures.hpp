/*
 * Declares instruction procedures that each do the work of a short sequence in one dispatch. They
 * read their operands from slots or the value stack, then push a number, store into a slot, or set
 * nextPc when a comparison fails.
 */
#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// The optimiser's fusions of frequent short sequences; each gives what its sequence gives.
void instructionIncrementGlobal(InstructionContext* context, Variable* operand);
void instructionArgumentMinusConstant(InstructionContext* context, Variable* operand);
// With 7 in index2 and 3 in index, this pushes 4.
void instructionLocalMinusLocal(InstructionContext* context, Variable* operand);
void instructionLocalPlusLocal(InstructionContext* context, Variable* operand);
void instructionJumpUnlessArgumentEqual(InstructionContext* context, Variable* operand);
void instructionJumpUnlessGlobalLess(InstructionContext* context, Variable* operand);
void instructionJumpUnlessArgumentLess(InstructionContext* context, Variable* operand);
void instructionLocalTimesLocal(InstructionContext* context, Variable* operand);
// Takes both operands from the value stack, the right one first.
void instructionJumpUnlessGreater(InstructionContext* context, Variable* operand);
void instructionLocalSquare(InstructionContext* context, Variable* operand);
void instructionAssignLocalSquare(InstructionContext* context, Variable* operand);
void instructionIncrementLocal(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

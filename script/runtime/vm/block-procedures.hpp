/*
 * Declares the procedures behind the instructions for contexts, branches and basic stack work.
 * They share one signature, so a single function pointer type can hold them. The operand is read,
 * as a jump target, only by instructionJump, its two conditional forms and the instructionSet
 * procedures.
 */
#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// Block and function contexts, jumps, the targets a block keeps, break and continue.
void instructionEnterBlock(InstructionContext* context, Variable* operand);
void instructionLeaveBlock(InstructionContext* context, Variable* operand);
void instructionEnterFunction(InstructionContext* context, Variable* operand);

void instructionJump(InstructionContext* context, Variable* operand);
// Both conditional forms consume the value they test.
void instructionJumpIfFalse(InstructionContext* context, Variable* operand);
void instructionJumpIfTrue(InstructionContext* context, Variable* operand);

void instructionSetBreak(InstructionContext* context, Variable* operand);
void instructionSetContinue(InstructionContext* context, Variable* operand);
void instructionSetCatch(InstructionContext* context, Variable* operand);
void instructionSetFinally(InstructionContext* context, Variable* operand);
void instructionSetBreakAfterFinally(InstructionContext* context, Variable* operand);
void instructionSetContinueAfterFinally(InstructionContext* context, Variable* operand);
void instructionSetReturnAfterFinally(InstructionContext* context, Variable* operand);
void instructionSetThrowAfterFinally(InstructionContext* context, Variable* operand);

// Break and continue carry no target of their own, so the blocks must have theirs set beforehand.
void instructionBreak(InstructionContext* context, Variable* operand);
void instructionContinue(InstructionContext* context, Variable* operand);

// Needs the switch value below the case value, and replaces only the case value with a boolean.
void instructionCase(InstructionContext* context, Variable* operand);
void instructionPop(InstructionContext* context, Variable* operand);
void instructionPushNull(InstructionContext* context, Variable* operand);
// Needs a function context to store into, while instructionPushThis also works without one and
// then pushes undefined.
void instructionPopThis(InstructionContext* context, Variable* operand);
void instructionPushThis(InstructionContext* context, Variable* operand);
void instructionNewObject(InstructionContext* context, Variable* operand);

// The value-stack mark of a try block, and the included-file name a finished include drops.
void instructionTryMark(InstructionContext* context, Variable* operand);
void instructionPopIncludedFile(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

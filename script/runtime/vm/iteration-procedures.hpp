#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// for-in and for-of loops and the switch value, kept in the current block context.
void instructionForBegin(InstructionContext* context, Variable* operand);
void instructionForInStart(InstructionContext* context, Variable* operand);
void instructionForOfStart(InstructionContext* context, Variable* operand);
void instructionForNext(InstructionContext* context, Variable* operand);
void instructionSwitchValue(InstructionContext* context, Variable* operand);
void instructionPushSwitchValue(InstructionContext* context, Variable* operand);

// Kind 124: leaves a spliced run and frees it, from its first instruction to this one.
void instructionJumpRemove(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

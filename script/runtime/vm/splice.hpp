#pragma once

#include "script/runtime/vm/instruction.hpp"

namespace Nuvra::Script {

// Code compiled while the program runs is appended at the program's end as a block: a guard
// jump, an entry, the code and a one-shot jump (kind 124) back to where the run was going.
// Unlinks the run first..last from the program (its head and tail follow) and frees its
// nodes with their operands: the one-shot jump at the block's end, or a block whose compile
// failed.
void removeSplicedRun(InstructionList& program, InstructionNode* first, InstructionNode* last);

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// The machine's side of splicing code compiled while the program runs. The assembler appends,
// at the program's end, a guard jump G, an entry no-op L1, the compiled code and a one-shot
// jump R (kind 124); then:

// Links G to R and R back to where the run would have gone, and continues the run at L1. The
// links are stored in the operands only, never in the assembler's link map, so nothing there
// names the block once R has freed it. The running native's function context is marked: a
// yield at the top level of the spliced code raises "yield" instead of suspending the native.
void enterSplicedCode(InstructionContext& context, InstructionNode* guard, InstructionNode* entry,
                      InstructionNode* end);

// Unlinks the run first..last from the program (its head and tail follow) and frees its
// nodes with their operands: R at its end, or a splice whose compile failed.
void removeSplicedRun(InstructionList& program, InstructionNode* first, InstructionNode* last);

} // namespace Nuvra::Script

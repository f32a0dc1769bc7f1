#pragma once

#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// Leaving blocks on the way to a target. A block with finally code and an after-finally
// instruction for the way out is not left directly: its finally code runs first in a block
// of its own, whose end takes up the after-finally instruction. The compiler links the
// finally target to the first instruction of the finally block's body, right after its
// block entry, so that the body's closing block exit is the one that resumes.

enum class JumpKind { breakJump, continueJump };

// Break and continue: leaves contexts up to and including the first one that names the
// target; with no such context anywhere, raises a script error and leaves nothing.
void unwindToTarget(InstructionContext& context, JumpKind kind);

// The way out of a return: leaves contexts up to and including the function context and
// continues where its caller does; the returned value stays on top. With no context left
// the run ends with state 1.
void unwindForReturn(InstructionContext& context);

// Enters finally code: a block whose end jumps to `resume`, and which holds the values
// above `mark` (a pending thrown or returned value) until then.
void enterFinally(InstructionContext& context, InstructionNode* finallyPc, InstructionNode* resume,
                  std::size_t mark);

// Pops the top context. A block that was holding a pending value for finally code is
// being left another way: the value goes, keeping the top `keep` values.
void leaveContext(InstructionContext& context, std::size_t keep);

} // namespace Nuvra::Script

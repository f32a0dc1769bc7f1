#pragma once

#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// Runs from the context's pc until an instruction leaves nextPc null, and answers the
// context's state. An Error raised by a procedure, or by native code it called, becomes a
// script error thrown at the failing instruction; other exceptions pass through.
std::int32_t runLoop(InstructionContext& context);

} // namespace Nuvra::Script

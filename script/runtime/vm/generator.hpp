#pragma once

#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// A script function value is its own generator: a yield saves the run's contexts in it, and
// the next call of the function resumes them.

inline bool isSuspended(const VariableVmFunction& function) {
    return !function.savedContexts.isNull();
}

// Forgets a suspended run: the next call starts from the beginning. Anything that is no
// script function is left alone.
void resetGenerator(Variable* callee);

// Puts the saved contexts back on the context stack and continues after the yield; the
// function context gets the call's arguments, its `this` when one is given, and `resumePc`.
void resumeGenerator(InstructionContext& context, VariableVmFunction& function, Variable* thisValue,
                     VariableArray* arguments, InstructionNode* resumePc);

void instructionYield(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

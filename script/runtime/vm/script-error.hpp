#pragma once

#include "script/runtime/vm/instruction-context.hpp"

namespace Nuvra::Script {

// A script error: an object whose "message" is the text and which inherits from the
// prototype of the global script function Error when there is one.
TPointer<Variable> newError(InstructionContext& context, const String& message);

// The global of that symbol when it is a script function.
bool getErrorFunction(Symbol symbol, TPointer<Variable>& out);

// Throws a new error inside the script at the running instruction.
void raiseScriptError(InstructionContext& context, const String& message);

// Throws the top value: a value that is no object becomes an error with its text as
// message. The stack trace records the throw and each function left on the way.
void instructionThrow(InstructionContext* context, Variable* operand);

// At a catch: gives the caught object its "stackTrace", without the catching function's entry.
void instructionCatchStackTrace(InstructionContext* context, Variable* operand);

} // namespace Nuvra::Script

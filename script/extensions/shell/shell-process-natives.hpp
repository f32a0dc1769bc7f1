/*
 * Declares natives that all have the same signature, so a binding table can name each one
 * directly. They work from their arguments alone: the function object and the this value have no
 * effect on the result.
 */
#pragma once

#include "script/runtime/value/variable-function.hpp"

// The process, environment and platform natives of Shell; the entry binds them among the file
// natives.
namespace Nuvra::Script::Extension::Shell {

TPointer<Variable> system(VariableFunction*, Variable*, VariableArray* arguments);
// This and the three start functions below return an unsigned 32-bit number to the script.
TPointer<Variable> execute(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> executeHidden(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> executeNoWait(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> executeHiddenNoWait(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> isProcessTerminated(VariableFunction*, Variable*, VariableArray* arguments);
// Takes the process id first and the time-out second, and returns true whatever came of it.
TPointer<Variable> terminateProcess(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> getenv(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> setenv(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> isEnv(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> chdir(VariableFunction*, Variable*, VariableArray* arguments);
// Reads no argument, so extra ones are ignored.
TPointer<Variable> getcwd(VariableFunction*, Variable*, VariableArray* arguments);
TPointer<Variable> is(VariableFunction*, Variable*, VariableArray* arguments);

} // namespace Nuvra::Script::Extension::Shell

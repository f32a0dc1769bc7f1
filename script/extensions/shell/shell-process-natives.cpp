/*
 * Connects script calls to the system layer for processes, environment variables, the working
 * folder and the platform test. Each native turns its script arguments into text or numbers, makes
 * one system call where it needs one, and wraps the answer as a script value. No state is kept
 * here between calls, but setenv and chdir change state of the whole process, which later natives
 * then see.
 */
#include "script/extensions/shell/shell-process-natives.hpp"

#include "base/system/shell.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <cstring>

namespace Nuvra::Script::Extension::Shell {

namespace Base = Zelo::Kor::System::Shell;

namespace {

// Returned by value: a caller that passes on data() must use it within the same statement, before
// the temporary goes.
String text(VariableArray* arguments, std::uint32_t n) {
    return argument(arguments, n)->toString();
}

// The low 32 bits of the truncated number; NaN gives 0 and the infinities an id no process
// has, so neither can reach a real process.
std::uint32_t processIdOf(Variable* value) {
    // For example, 4294967338.9 is cut to 4294967338, whose low 32 bits are 42.
    return static_cast<std::uint32_t>(truncateSaturated(value->toNumber()));
}

// The start function is a template argument, so the four ways to start a command share this body
// and differ only in the function called. The number it returns goes to the script unchanged.
template <std::uint32_t (*start)(const char*)>
TPointer<Variable> startProcess(VariableFunction*, Variable*, VariableArray* arguments) {
    return numberResult(start(text(arguments, 0).data()));
}

} // namespace

TPointer<Variable> system(VariableFunction*, Variable*, VariableArray* arguments) {
    return numberResult(Base::system(text(arguments, 0).data()));
}

TPointer<Variable> execute(VariableFunction* function, Variable* thisValue, VariableArray* arguments) {
    return startProcess<Base::execute>(function, thisValue, arguments);
}

TPointer<Variable> executeHidden(VariableFunction* function, Variable* thisValue, VariableArray* arguments) {
    return startProcess<Base::executeHidden>(function, thisValue, arguments);
}

TPointer<Variable> executeNoWait(VariableFunction* function, Variable* thisValue, VariableArray* arguments) {
    return startProcess<Base::executeNoWait>(function, thisValue, arguments);
}

TPointer<Variable> executeHiddenNoWait(VariableFunction* function, Variable* thisValue,
                                       VariableArray* arguments) {
    return startProcess<Base::executeHiddenNoWait>(function, thisValue, arguments);
}

TPointer<Variable> isProcessTerminated(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(Base::isProcessTerminated(processIdOf(argument(arguments, 0))));
}

// Negative and NaN time-outs end the process at once; the infinities wait as long as there is.
TPointer<Variable> terminateProcess(VariableFunction*, Variable*, VariableArray* arguments) {
    Base::terminateProcess(processIdOf(argument(arguments, 0)), argument(arguments, 1)->toIndex());
    // The system call's outcome is not passed on: true says only that the request was made.
    return booleanResult(true);
}

TPointer<Variable> getenv(VariableFunction*, Variable*, VariableArray* arguments) {
    return stringResult(Base::getEnv(text(arguments, 0).data()));
}

// Both texts live until the call returns, though the language leaves open which of the two
// arguments is converted first.
TPointer<Variable> setenv(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(Base::setEnv(text(arguments, 0).data(), text(arguments, 1).data()));
}

TPointer<Variable> isEnv(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(Base::isEnv(text(arguments, 0).data(), text(arguments, 1).data()));
}

TPointer<Variable> chdir(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(Base::setCwd(text(arguments, 0).data()));
}

TPointer<Variable> getcwd(VariableFunction*, Variable*, VariableArray*) {
    return stringResult(Base::getCwd());
}

// The comparison is exact, so "linux" gives true while "Linux" and any other text give false.
TPointer<Variable> is(VariableFunction*, Variable*, VariableArray* arguments) {
    const String what = text(arguments, 0);
    return booleanResult(what == String("linux"));
}

} // namespace Nuvra::Script::Extension::Shell

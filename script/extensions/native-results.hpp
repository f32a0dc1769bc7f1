#pragma once

#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

// Results of natives: new values from the calling thread's pools, counted for the caller.
namespace Nuvra::Script::Extension {

inline TPointer<Variable> booleanResult(bool value) {
    return TPointer<Variable>(VariableBoolean::newVariable(value));
}

inline TPointer<Variable> numberResult(double value) {
    return TPointer<Variable>(VariableNumber::newVariable(value));
}

inline TPointer<Variable> stringResult(const String& value) {
    return TPointer<Variable>(VariableString::newVariable(value));
}

} // namespace Nuvra::Script::Extension

/*
 * Makes and converts the 8-bit text value, which returns its content as its text unchanged and
 * takes its members from the string prototype.
 */
#include "script/runtime/value/variable-string.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

VariableString::VariableString() {
    variableType = typeKey();
}

VariableString* VariableString::newVariable(const String& text) {
    VariableString* string = newPooled<VariableString>();
    string->value = text;
    return string;
}

VariableString* VariableString::newVariable(const char* text) {
    return newVariable(String(text));
}

String VariableString::toString() {
    return value;
}
Variable* VariableString::instancePrototype() {
    return prototypeObject(getContext().prototypeString);
}
String VariableString::getType() {
    return String("String");
}
Variable* VariableString::clone(SymbolList&) {
    // The clone stops at the first zero unit, so it can be shorter than the original and report a
    // smaller length.
    return newVariable(copyUpToZero());
}

} // namespace Nuvra::Script

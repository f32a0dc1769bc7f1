/*
 * Holds script text as UTF-32 and converts other values to that form. Text enters through
 * newVariable, which takes an object from the pool and fills it, and leaves as UTF-8 through
 * toString.
 */
#include "script/runtime/value/variable-utf32.hpp"

#include "base/encoding/utf-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-utf16.hpp"

namespace Nuvra::Script {

namespace Encoding = Zelo::Kor::Encoding;

VariableUtf32::VariableUtf32() {
    variableType = typeKey();
}

VariableUtf32* VariableUtf32::newVariable(const Utf32String& text) {
    VariableUtf32* string = newPooled<VariableUtf32>();
    string->value = text;
    return string;
}

String VariableUtf32::toString() {
    return Encoding::utf32ToUtf8(value);
}
Variable* VariableUtf32::instancePrototype() {
    return prototypeObject(getContext().prototypeUtf32);
}
String VariableUtf32::getType() {
    return String("Utf32");
}
Variable* VariableUtf32::clone(SymbolList&) {
    return newVariable(copyUpToZero());
}

// A UTF-32 value returns its own text unconverted and a UTF-16 value converts directly. Other
// classes pass through the UTF-8 text of their toString, so undefined becomes the nine characters
// of its name.
Utf32String toUtf32(Variable* value) {
    if (isVariable<VariableUtf32>(value)) {
        return static_cast<VariableUtf32*>(value)->value;
    }
    if (isVariable<VariableUtf16>(value)) {
        return Encoding::utf16ToUtf32(static_cast<VariableUtf16*>(value)->value);
    }
    return Encoding::utf8ToUtf32(value->toString());
}

} // namespace Nuvra::Script

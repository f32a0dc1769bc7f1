/*
 * Holds script text as UTF-16 and converts other values to that form. New values come from the
 * pool and then receive their text, while toString goes the other way and yields UTF-8.
 */
#include "script/runtime/value/variable-utf16.hpp"

#include "base/encoding/utf-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf32.hpp"

namespace Nuvra::Script {

namespace Encoding = Zelo::Kor::Encoding;

VariableUtf16::VariableUtf16() {
    variableType = typeKey();
}

VariableUtf16* VariableUtf16::newVariable(const Utf16String& text) {
    VariableUtf16* string = newPooled<VariableUtf16>();
    string->value = text;
    return string;
}

String VariableUtf16::toString() {
    return Encoding::utf16ToUtf8(value);
}
Variable* VariableUtf16::instancePrototype() {
    return prototypeObject(getContext().prototypeUtf16);
}
String VariableUtf16::getType() {
    return String("Utf16");
}
Variable* VariableUtf16::clone(SymbolList&) {
    return newVariable(copyUpToZero());
}

// The UTF-32 case is tested separately so that its units convert directly, without a detour
// through UTF-8. The value must not be null: the type tests accept null, but the last line calls a
// method on it.
Utf16String toUtf16(Variable* value) {
    if (isVariable<VariableUtf16>(value)) {
        return static_cast<VariableUtf16*>(value)->value;
    }
    if (isVariable<VariableUtf32>(value)) {
        return Encoding::utf32ToUtf16(static_cast<VariableUtf32*>(value)->value);
    }
    return Encoding::utf8ToUtf16(value->toString());
}

} // namespace Nuvra::Script

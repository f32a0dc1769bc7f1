/*
 * Implements the UTF-16 and UTF-32 texts from one template and converts script values to either
 * width. What differs between the two is chosen by overloads on the text or unit type. toUtf16 and
 * toUtf32 share textAs, which picks the most direct route: the text itself, the other width, or
 * UTF-8.
 */
#include "script/runtime/value/variable-utf.hpp"

#include "base/encoding/utf-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

namespace Encoding = Zelo::Kor::Encoding;

namespace {

String toUtf8(const Utf16String& text) {
    return Encoding::utf16ToUtf8(text);
}
String toUtf8(const Utf32String& text) {
    return Encoding::utf32ToUtf8(text);
}

// The parameter is an unnamed tag that just selects the overload. A built-in type brings no
// namespace into the lookup, so both overloads must be declared before the template that calls
// them.
TPointerX<Prototype>& prototypeOf(unsigned short) {
    return getContext().prototypeUtf16;
}
TPointerX<Prototype>& prototypeOf(unsigned int) {
    return getContext().prototypeUtf32;
}

// The value's text in the units of `Own`: its own, converted from the other width, or from
// the value's UTF-8 text.
template <typename Own, typename Other, typename FromOther, typename FromUtf8>
decltype(Own::value) textAs(Variable* value, FromOther fromOther, FromUtf8 fromUtf8) {
    if (isVariable<Own>(value)) {
        return static_cast<Own*>(value)->value;
    }
    if (isVariable<Other>(value)) {
        return fromOther(static_cast<Other*>(value)->value);
    }
    // This also serves values that are not texts: the number 12 matches neither class, so its text
    // "12" is converted from UTF-8.
    return fromUtf8(value->toString());
}

} // namespace

template <typename Self, typename Unit>
Self* TVariableUtf<Self, Unit>::newVariable(const TString<Unit>& text) {
    Self* string = newPooled<Self>();
    string->value = text;
    return string;
}

template <typename Self, typename Unit> String TVariableUtf<Self, Unit>::toString() {
    return toUtf8(this->value);
}
template <typename Self, typename Unit> Variable* TVariableUtf<Self, Unit>::instancePrototype() {
    return prototypeObject(prototypeOf(Unit{}));
}
template <typename Self, typename Unit> String TVariableUtf<Self, Unit>::getType() {
    return String(Self::typeName);
}
template <typename Self, typename Unit> Variable* TVariableUtf<Self, Unit>::clone(SymbolList&) {
    // As with the 8-bit text, the clone ends before the first zero unit.
    return newVariable(this->copyUpToZero());
}

// These must match the extern declarations in the header, which tell other sources to expect the
// code from here.
template class TVariableUtf<VariableUtf16, unsigned short>;
template class TVariableUtf<VariableUtf32, unsigned int>;

Utf16String toUtf16(Variable* value) {
    return textAs<VariableUtf16, VariableUtf32>(
        value, [](const Utf32String& text) { return Encoding::utf32ToUtf16(text); },
        [](const String& text) { return Encoding::utf8ToUtf16(text); });
}

Utf32String toUtf32(Variable* value) {
    // The two classes swap places against toUtf16, so a UTF-32 value is returned directly and a
    // UTF-16 one is converted without passing through UTF-8.
    return textAs<VariableUtf32, VariableUtf16>(
        value, [](const Utf16String& text) { return Encoding::utf16ToUtf32(text); },
        [](const String& text) { return Encoding::utf8ToUtf32(text); });
}

} // namespace Nuvra::Script

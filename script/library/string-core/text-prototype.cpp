/*
 * Binds the same set of text methods on the prototypes of three string families that differ in
 * their unit type: char, unsigned short and unsigned int. Each native is a template that reads
 * `this` or its arguments as texts through Family<T>, hands them to the StringCore function of the
 * same name, and wraps the result as a script value. The natives keep no state of their own. The
 * register functions put the family's prototype path before each name in the bindings table and
 * pass the pair to the executive, which appends the binding code to its program.
 */
#include "script/library/string-core/text-prototype.hpp"

#include "script/library/native-argument.hpp"
#include "script/library/string-core/case-mapping.hpp"
#include "script/library/string-core/escape-c.hpp"
#include "script/library/string-core/hex-uppercase.hpp"
#include "script/library/string-core/split.hpp"
#include "script/library/string-core/text-method.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf.hpp"

#include <string>

namespace Nuvra::Script {

namespace {

// How each family reads a value as its text and makes a text value.
template <typename T> struct Family;

// The textOf members convert instead of checking the type, so a native also accepts a `this` or an
// argument that is not of its own family. The newText members return a raw pointer, which the
// callers put into a TPointer or an array slot at once.
template <> struct Family<char> {
    static constexpr const char* name = "String";
    static TString<char> textOf(Variable* value) { return value->toString(); }
    static Variable* newText(const TString<char>& text) { return VariableString::newVariable(text); }
};

template <> struct Family<unsigned short> {
    static constexpr const char* name = "Utf16";
    static TString<unsigned short> textOf(Variable* value) { return toUtf16(value); }
    static Variable* newText(const TString<unsigned short>& text) { return VariableUtf16::newVariable(text); }
};

template <> struct Family<unsigned int> {
    static constexpr const char* name = "Utf32";
    static TString<unsigned int> textOf(Variable* value) { return toUtf32(value); }
    static Variable* newText(const TString<unsigned int>& text) { return VariableUtf32::newVariable(text); }
};

// An argument that the call left out arrives as undefined and is converted to text like any other
// value, so it raises no error here.
template <typename T> TString<T> textArgument(VariableArray* arguments, std::uint32_t n) {
    return Family<T>::textOf(nativeArgument(arguments, n));
}

// T is deduced from the text, so the unit type that a StringCore function returns decides which
// family the script receives.
template <typename T> TPointer<Variable> textResult(const TString<T>& text) {
    return TPointer<Variable>(Family<T>::newText(text));
}

// Positions and element values have at most 32 bits, so the callers' casts to double are exact and
// -1 stays -1.
TPointer<Variable> numberResult(double value) {
    return TPointer<Variable>(VariableNumber::newVariable(value));
}

// The start is passed on as a double because the families convert it differently: searching "abc"
// for "a" from -1 finds 0 in a String, but gives -1 in a Utf16. The StringCore qualifier is
// needed, since the plain name would mean this template.
template <typename T>
TPointer<Variable> indexOf(VariableFunction*, Variable* self, VariableArray* arguments) {
    return numberResult(static_cast<double>(StringCore::indexOf(
        Family<T>::textOf(self), textArgument<T>(arguments, 0), nativeNumberArgument(arguments, 1))));
}

// The second argument counts from the end of the text, unlike that of indexOf: in "abcabc", the
// last "c" is at 5 with 0, and at 2 with 1, because the match must then end one unit earlier.
template <typename T>
TPointer<Variable> lastIndexOf(VariableFunction*, Variable* self, VariableArray* arguments) {
    return numberResult(static_cast<double>(StringCore::lastIndexOf(
        Family<T>::textOf(self), textArgument<T>(arguments, 0), nativeNumberArgument(arguments, 1))));
}

// The second argument is a length, not an end position: (2, 3) on "abcdef" gives "cde".
template <typename T>
TPointer<Variable> substring(VariableFunction*, Variable* self, VariableArray* arguments) {
    return textResult(StringCore::substring(Family<T>::textOf(self), nativeNumberArgument(arguments, 0),
                                            nativeNumberArgument(arguments, 1)));
}

template <typename T> TPointer<Variable> toLowerCaseAscii(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::toLowerCaseAscii(Family<T>::textOf(self)));
}

template <typename T> TPointer<Variable> toUpperCaseAscii(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::toUpperCaseAscii(Family<T>::textOf(self)));
}

template <typename T>
TPointer<Variable> replace(VariableFunction*, Variable* self, VariableArray* arguments) {
    return textResult(StringCore::replace(Family<T>::textOf(self), textArgument<T>(arguments, 0),
                                          textArgument<T>(arguments, 1)));
}

// `this` takes no part: the text and the pattern are both arguments.
template <typename T> TPointer<Variable> matchAscii(VariableFunction*, Variable*, VariableArray* arguments) {
    const bool matches = StringCore::matchAscii(textArgument<T>(arguments, 0), textArgument<T>(arguments, 1));
    return TPointer<Variable>(VariableBoolean::newVariable(matches));
}

template <typename T>
TPointer<Variable> getElement(VariableFunction*, Variable* self, VariableArray* arguments) {
    // The sign depends on the family: a unit of 0xE9 reads as -23 from a String and as 233 from a
    // Utf16. A result of 0 can mean a NUL unit as well as a position outside the text.
    return numberResult(static_cast<double>(
        StringCore::getElement(Family<T>::textOf(self), nativeNumberArgument(arguments, 0))));
}

// The trimmed set is fixed by the family: " a\n" becomes "a" as a String, but keeps its line feed
// as a Utf16.
template <typename T> TPointer<Variable> trim(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::trim(Family<T>::textOf(self)));
}

template <typename T> TPointer<Variable> split(VariableFunction*, Variable* self, VariableArray* arguments) {
    const auto pieces = StringCore::split(Family<T>::textOf(self), textArgument<T>(arguments, 0));
    // A split without a result becomes the script's null, not an empty array, so scripts have to
    // tell the two apart.
    if (!pieces) {
        return TPointer<Variable>(VariableNull::newVariable());
    }
    TPointer<VariableArray> array(VariableArray::newVariable());
    for (std::uint32_t i = 0; i < pieces->size(); ++i) {
        array->index(i) = Family<T>::newText((*pieces)[i]);
    }
    // The result takes its own hold on the array before the local pointer lets go of it on return.
    return TPointer<Variable>(array.get());
}

template <typename T> TPointer<Variable> encodeC(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::encodeC(Family<T>::textOf(self)));
}

template <typename T> TPointer<Variable> encodeCX(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::encodeCX(Family<T>::textOf(self)));
}

template <typename T> TPointer<Variable> toHexUppercase(VariableFunction*, Variable* self, VariableArray*) {
    return textResult(StringCore::toHexUppercase(Family<T>::textOf(self)));
}

// The method text is the tail of a dotted name with a parameter list. For these natives the list
// only documents the arguments: setFunction binds by the path and drops the parameter names.
struct Binding {
    const char* method;
    NativeProcedure procedure;
};

// In the order the library binds them.
template <typename T>
constexpr Binding bindings[] = {
    {"indexOf(text,st)", indexOf<T>},
    {"lastIndexOf(text,st)", lastIndexOf<T>},
    {"substring(st,ln)", substring<T>},
    {"toLowerCaseAscii()", toLowerCaseAscii<T>},
    {"toUpperCaseAscii()", toUpperCaseAscii<T>},
    {"replace(what_,with_)", replace<T>},
    {"matchAscii(text,signature)", matchAscii<T>},
    {"getElement(pos)", getElement<T>},
    {"trim()", trim<T>},
    {"split(str)", split<T>},
    {"encodeC()", encodeC<T>},
    {"encodeCX()", encodeCX<T>},
    {"toHexUppercase()", toHexUppercase<T>},
};

template <typename T> void registerTextPrototype(ExecutiveX_* executive) {
    // For char, "trim()" becomes "String.prototype.trim()", which is parsed into the segments
    // String, prototype and trim. The first two are looked up when the program runs, so both
    // objects must exist by then.
    const std::string prototype = std::string(Family<T>::name) + ".prototype.";
    for (const Binding& binding : bindings<T>) {
        executive->setFunction((prototype + binding.method).c_str(), binding.procedure);
    }
}

} // namespace

void registerStringPrototype(ExecutiveX_* executive) {
    // Utf8 is bound to the same object as String, so the methods that the following bindings add
    // to String.prototype are reached through both names.
    executive->compileStringX("var Utf8=String;");
    registerTextPrototype<char>(executive);
}

void registerUtf16Prototype(ExecutiveX_* executive) {
    registerTextPrototype<unsigned short>(executive);
}

void registerUtf32Prototype(ExecutiveX_* executive) {
    registerTextPrototype<unsigned int>(executive);
}

} // namespace Nuvra::Script

/*
 * Builds the global Convert object, whose natives turn their first argument into another type and
 * return it as a new script value. The conversions themselves belong to the values and to the
 * string helpers; the functions here only fetch arguments, call the conversion and wrap its
 * result. The binding table pairs each script signature with its procedure, and registration walks
 * it once.
 */
#include "script/library/convert-object.hpp"

#include "script/library/convert-number-format.hpp"
#include "script/library/native-argument.hpp"
#include "script/library/string-core/escape-c.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf.hpp"

namespace Nuvra::Script {

namespace {

// The value being converted, which is the first argument in all of these natives.
Variable* subject(VariableArray* arguments) {
    return nativeArgument(arguments, 0);
}

TPointer<Variable> convertToBoolean(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableBoolean::newVariable(subject(arguments)->toBoolean()));
}

TPointer<Variable> convertToNumber(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableNumber::newVariable(subject(arguments)->toNumber()));
}

// Also bound as Convert.toUtf8: 8-bit texts are UTF-8 wherever they are converted.
TPointer<Variable> convertToString(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableString::newVariable(subject(arguments)->toString()));
}

// Converts to text first and then applies the C escaping, so a non-string argument is escaped in
// its text form.
TPointer<Variable> convertToStringSource(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(
        VariableString::newVariable(StringCore::encodeC(subject(arguments)->toString())));
}

TPointer<Variable> convertToUtf16(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableUtf16::newVariable(toUtf16(subject(arguments))));
}

TPointer<Variable> convertToUtf32(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableUtf32::newVariable(toUtf32(subject(arguments))));
}

// For example, x = 2.5 with 3 decimals gives "2.500". A missing second argument reads as
// undefined, whose number is NaN, and numberFormat takes that as 0 decimals. A result too long for
// a string raises an error there.
TPointer<Variable> convertNumberFormat(VariableFunction*, Variable*, VariableArray* arguments) {
    const double x = subject(arguments)->toNumber();
    return TPointer<Variable>(
        VariableString::newVariable(numberFormat(x, nativeNumberArgument(arguments, 1))));
}

struct Binding {
    const char* signature;
    NativeProcedure procedure;
};

// The signature carries both the property path on Convert and the parameter names. Two entries may
// share a procedure, as toString and toUtf8 do.
constexpr Binding bindings[] = {
    {"Convert.toBoolean(x)", convertToBoolean}, {"Convert.toNumber(x)", convertToNumber},
    {"Convert.toString(x)", convertToString},   {"Convert.toStringSource(x)", convertToStringSource},
    {"Convert.toUtf8(x)", convertToString},     {"Convert.toUtf16(x)", convertToUtf16},
    {"Convert.toUtf32(x)", convertToUtf32},     {"Convert.numberFormat(x,fSize)", convertNumberFormat},
};

} // namespace

void registerConvertObject(ExecutiveX_* executive) {
    // The object must exist before the loop below hangs the natives on it.
    executive->compileStringX("var Convert={};");
    for (const Binding& binding : bindings) {
        executive->setFunction(binding.signature, binding.procedure);
    }
}

} // namespace Nuvra::Script

/*
 * Holds the steps that extension entries and their natives share: naming the record, defining a
 * class, binding a table of natives, and checking number arguments. An entry names its record
 * first, then defines its class or object, and binds the natives last, since their signatures
 * refer to it.
 */
#include "script/extensions/extension-contract.hpp"

#include "base/language/error.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-number.hpp"

#include <cmath>

namespace Nuvra::Script::Extension {

String extensionInfo(const char* name) {
    String info(name);
    info += "\r\n"
            "\r\n"
            "Part of the Tavrin client and its Nuvra Script runtime.\r\n"
            "Copyright (c) the Tavrin developers. All rights reserved.\r\n"
            "\r\n";
    return info;
}

void nameExtension(ExecutiveExtension* record, const char* name) {
    ExecutiveExtension::setExtensionName(record, String(name));
    ExecutiveExtension::setExtensionInfo(record, extensionInfo(name));
    record->listed = 1;
}

void invalidParameter() {
    throw Zelo::Kor::Language::Error("invalid parameter");
}

TPointer<Variable> undefinedResult() {
    return getValueUndefined().get();
}

std::optional<double> acceptedNumber(Variable* value) {
    const double number = numberOf(value);
    if (!std::isfinite(number) || std::signbit(number)) {
        return std::nullopt;
    }
    return std::trunc(number);
}

std::optional<std::uint32_t> acceptedCount(Variable* value) {
    const std::optional<double> number = acceptedNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return truncateToIndex(*number);
}

void defineClass(ExecutiveExtension* record, ExtensionFinalizer reset, const char* name,
                 NativeProcedure constructor, Symbol& symbol, TPointerX<Prototype>& prototype) {
    record->finalizer = reset;
    symbol = getSymbol(String(name));
    VariableFunction* function = VariableFunction::newVariable(constructor);
    // The constructor is stored as an own property of the global object, where scripts find it by
    // the class name.
    getGlobalObject()->operatorReferenceOwnProperty(symbol) = function;
    // The context gets the same prototype the constructor carries, so members bound later under
    // Name.prototype are found through the context as well.
    prototype = function->prototype.get();
}

void bindNatives(ExecutiveX_* executive, std::span<const NativeBinding> natives) {
    for (const NativeBinding& native : natives) {
        executive->setFunction(native.signature, native.procedure);
    }
}

} // namespace Nuvra::Script::Extension

#include "script/extensions/extension-contract.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/script-context.hpp"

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
    const double number = value->toNumber();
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

} // namespace Nuvra::Script::Extension

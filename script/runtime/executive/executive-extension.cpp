#include "script/runtime/executive/executive-extension.hpp"

#include "base/datastructures/string-functions.hpp"

namespace Nuvra::Script {

void ExecutiveExtension::setExtensionName(ExecutiveExtension* record, const String& text) {
    record->name = text;
}

void ExecutiveExtension::setExtensionInfo(ExecutiveExtension* record, const String& text) {
    record->info = text;
}

bool isSameExtensionName(const String& left, const String& right) {
    using Zelo::Kor::DataStructures::toLowerCaseAscii;
    return toLowerCaseAscii(left) == toLowerCaseAscii(right);
}

} // namespace Nuvra::Script

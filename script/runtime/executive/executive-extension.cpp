#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script {

void ExecutiveExtension::setExtensionName(ExecutiveExtension* record, const String& text) {
    record->name = text;
}

void ExecutiveExtension::setExtensionInfo(ExecutiveExtension* record, const String& text) {
    record->info = text;
}

namespace {

char lowerAscii(char unit) {
    return unit >= 'A' && unit <= 'Z' ? static_cast<char>(unit + 32) : unit;
}

} // namespace

// Names compare up to their first NUL unit, A-Z alike to a-z; nothing is copied, since every
// registration and require compares against each record.
bool isSameExtensionName(const String& left, const String& right) {
    const char* a = left.data();
    const char* b = right.data();
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lowerAscii(*a) != lowerAscii(*b)) {
            return false;
        }
    }
    return *a == *b;
}

} // namespace Nuvra::Script

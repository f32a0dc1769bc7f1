#pragma once

#include "script/runtime/value/managed.hpp"

#include <cstdint>

namespace Nuvra::Script {

class ExecutiveX_;
class ExecutiveExtension;

// Called once when the executive ends; resets what the extension keeps per thread.
using ExtensionFinalizer = void (*)();
// An extension's entry: names the record, appends its set-up code and binds its natives.
// Failure is reported by throwing.
using ExtensionEntry = void (*)(ExecutiveX_* executive, ExecutiveExtension* record);
// The host's callback that registers its extensions and appends its start-up code.
using ExtensionRegistration = void (*)(ExecutiveX_* executive);

// One initialised extension or library part of an executive.
class ExecutiveExtension : public Object {
public:
    String fileName;
    String name;
    String info;
    std::uint8_t listed = 0;
    ExtensionFinalizer finalizer = nullptr;

    static void setExtensionName(ExecutiveExtension* record, const String& text);
    static void setExtensionInfo(ExecutiveExtension* record, const String& text);
};

// A built-in extension that scripts may require by name; names compare without ASCII case.
struct InternalExtension {
    String name;
    ExtensionEntry initExtension = nullptr;
};

// Names of extensions compare with A to Z folded to a to z, every other byte exact.
bool isSameExtensionName(const String& left, const String& right);

} // namespace Nuvra::Script

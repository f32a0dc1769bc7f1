#pragma once

#include "script/runtime/executive/executive-extension.hpp"

#include <span>

namespace Nuvra::Script::Extension {

struct BuiltInExtension {
    const char* name;
    ExtensionEntry entry;
};

// Every built-in extension that this build holds, in the order a host registers them.
std::span<const BuiltInExtension> builtInExtensions();

// An extension-registration callback: registers each of them by name with the executive.
void registerBuiltInExtensions(ExecutiveX_* executive);

} // namespace Nuvra::Script::Extension

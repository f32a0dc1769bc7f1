#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::File {

// The extension's entry: the class File, a handle on one file stream or standard stream.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// Defines the constructor File and makes the record's finalizer forget it.
void initPrototype(ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::File

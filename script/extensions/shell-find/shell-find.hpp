#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::ShellFind {

// The extension's entry: the class ShellFind, a walk over the entries of a folder that match
// a pattern.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// Defines the constructor ShellFind and makes the record's finalizer forget it.
void initPrototype(ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::ShellFind

#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Thread {

// The extension's entry: the classes Thread and Atomic, and the global CurrentThread that a
// started thread's script sees.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// Fills the calling thread's context for this executive and defines the two constructors.
void initPrototype(ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Thread

#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Console {

// The extension's entry: the process's standard streams and the terminal's keys under the
// global object Console.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Console

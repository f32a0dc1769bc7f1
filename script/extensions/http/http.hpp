#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::HTTP {

// The extension's entry: the request functions of the global object HTTP, written in the
// language itself.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::HTTP

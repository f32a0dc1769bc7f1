#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::URL {

// The extension's entry: percent escapes and the parts of URL texts under the global object URL.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::URL

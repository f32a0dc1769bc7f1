#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Pixel32 {

// The extension's entry: pixel and image values under the global object Pixel32, their natives,
// and the noise functions of its embedded source.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Pixel32

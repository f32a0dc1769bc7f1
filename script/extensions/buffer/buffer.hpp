#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::Buffer {

// The extension's entry: the class Buffer, byte arrays of a fixed capacity, and its factories.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::Buffer

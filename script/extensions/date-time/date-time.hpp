#pragma once

#include "script/runtime/executive/executive-extension.hpp"

namespace Nuvra::Script::Extension::DateTime {

// The extension's entry: the class DateTime, a local date and time with a getter and a setter
// per field and seconds since 1970 both ways.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

} // namespace Nuvra::Script::Extension::DateTime

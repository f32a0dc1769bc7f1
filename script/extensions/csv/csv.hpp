#pragma once

#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/variable-array.hpp"

namespace Nuvra::Script::Extension::CSV {

// The extension's entry: the global object CSV, which turns one line of comma-separated values
// into an Array of Strings and back.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// The fields of one line; quotes group bytes into a field and a doubled quote inside them is one
// quote. Line ends are ordinary bytes.
TPointer<VariableArray> decodeLine(const String& line);

// The line of the array's elements; a field with a blank, tab, comma or quote is quoted.
String encodeLine(VariableArray* fields);

} // namespace Nuvra::Script::Extension::CSV

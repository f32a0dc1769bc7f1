#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension::JSON {

// The JSON text of a value that holds no other: null, a Boolean, a number (NaN and the
// infinities as null, every other number so that it reads back exactly) or a string in double
// quotes. Anything else is null.
String scalarText(Variable* value);

// The text in double quotes with the escapes \" \\ \n \r \t and \u00XX for the other control
// bytes; bytes from 0x80 pass through.
void appendQuoted(String& destination, const String& text);

} // namespace Nuvra::Script::Extension::JSON

#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script::Extension::JSON {

// Arrays and objects nested deeper than this make the text unreadable, so that outside text
// cannot exhaust the stack.
inline constexpr std::uint32_t maximumNesting = 512;

// The value that the text describes, or null when it cannot be read. Beyond JSON it reads what
// the script's token reader reads: either quote, the script escapes, comments, hexadecimal
// numbers and optional commas. Text after the value is ignored.
TPointer<Variable> decode(const String& text);

} // namespace Nuvra::Script::Extension::JSON

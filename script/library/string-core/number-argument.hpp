#pragma once

#include "script/runtime/value/number-conversion.hpp"

#include <cstdint>

namespace Nuvra::Script {

// How natives read a number argument as a count; positions use truncateToIndex.

// NaN and the infinities give `otherwise`; other numbers are truncated toward zero to a signed 64-bit integer
// (saturating) whose low 32 bits are the count, so -1 reaches the end of any text.
std::uint32_t countArgument(double x, std::uint32_t otherwise);

} // namespace Nuvra::Script

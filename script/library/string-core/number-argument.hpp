#pragma once

#include <cstdint>

namespace Nuvra::Script {

// How natives read a number argument as a position or a count. Every double has a defined result: the
// conversions never cast an out-of-range value.

// A number truncated toward zero; outside the 64-bit range (infinities included) it saturates, NaN gives 0.
std::int64_t truncateSaturated(double x);

// NaN, the infinities and negative numbers (-0 included) give 0; other numbers are truncated toward zero,
// saturating at the largest 32-bit index (a position past any text).
std::uint32_t indexArgument(double x);

// NaN and the infinities give `otherwise`; other numbers are truncated toward zero to a signed 64-bit integer
// (saturating) whose low 32 bits are the count, so -1 reaches the end of any text.
std::uint32_t countArgument(double x, std::uint32_t otherwise);

} // namespace Nuvra::Script

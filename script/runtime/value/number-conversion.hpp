#pragma once

#include <cstdint>

namespace Nuvra::Script {

// Every conversion of a script number to an integer goes through these: each has a defined
// result for every double, so no caller ever casts an out-of-range value.

// Truncated toward zero; outside the 64-bit range (infinities included) it saturates, NaN
// gives 0.
std::int64_t truncateSaturated(double x);

// A position or count: NaN, the infinities and negative numbers give 0; other numbers are
// truncated toward zero, saturating at the largest 32-bit value ("as far as there is").
std::uint32_t truncateToIndex(double x);

} // namespace Nuvra::Script

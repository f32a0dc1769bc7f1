#pragma once

#include <cmath>
#include <cstddef>

namespace Nuvra::Script {

// The one NaN that scripts see: sign bit set, on every path that makes one.
double notANumber();

// The number with any NaN made the one NaN: every number a script can see passes here.
inline double canonicalNumber(double x) {
    return std::isnan(x) ? notANumber() : x;
}

bool isNaN(double x);
bool isInfinite(double x);

// Room for the longest text formatNumber writes, terminator included.
constexpr std::size_t numberTextCapacity = 32;

// Writes the number as scripts print it ("%.0lf" for whole numbers below 1e11 in
// magnitude, "%g" otherwise, C locale whatever the process locale) and returns its length.
std::size_t formatNumber(double x, char* out);

// "%lf" scan in the C locale: leading blanks skipped, trailing text ignored, NaN when
// nothing converts. The text ends at its first zero byte.
double scanNumber(const char* text);

} // namespace Nuvra::Script

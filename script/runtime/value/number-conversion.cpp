/*
 * Checks the range of a double before casting it, because C++ leaves an out-of-range cast
 * undefined.
 */
#include "script/runtime/value/number-conversion.hpp"

#include <cmath>
#include <limits>

namespace Nuvra::Script {

std::int64_t truncateSaturated(double x) {
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::isnan(x)) {
        return 0;
    }
    // 2^63 itself does not fit, while -2^63 does, hence `>=` here and `<` below.
    if (x >= twoToThe63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x < -twoToThe63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

std::uint32_t truncateToIndex(double x) {
    constexpr auto largest = std::numeric_limits<std::uint32_t>::max();
    // The sign bit also catches -0.0 and fractions such as -0.5.
    if (std::isnan(x) || std::isinf(x) || std::signbit(x)) {
        return 0;
    }
    if (x >= static_cast<double>(largest)) {
        return largest;
    }
    return static_cast<std::uint32_t>(x);
}

} // namespace Nuvra::Script

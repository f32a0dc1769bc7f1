#include "script/library/string-core/number-argument.hpp"

#include <cmath>
#include <limits>

namespace Nuvra::Script {

std::int64_t truncateSaturated(double x) {
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= twoToThe63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x < -twoToThe63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

std::uint32_t indexArgument(double x) {
    if (std::isnan(x) || std::isinf(x) || std::signbit(x)) {
        return 0;
    }
    if (x >= 4294967295.0) {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(x);
}

std::uint32_t countArgument(double x, std::uint32_t otherwise) {
    if (std::isnan(x) || std::isinf(x)) {
        return otherwise;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncateSaturated(x)));
}

} // namespace Nuvra::Script

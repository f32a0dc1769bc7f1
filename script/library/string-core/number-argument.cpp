/*
 * Turns a script number into a 32-bit count by wrapping, not capping: 4294967299 gives 3.
 */
#include "script/library/string-core/number-argument.hpp"

#include <cmath>

namespace Nuvra::Script {

std::uint32_t countArgument(double x, std::uint32_t otherwise) {
    if (std::isnan(x) || std::isinf(x)) {
        return otherwise;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncateSaturated(x)));
}

} // namespace Nuvra::Script

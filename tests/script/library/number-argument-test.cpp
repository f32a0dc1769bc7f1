/*
 * Checks how countArgument turns a script number into an unsigned 32-bit count, including its
 * fallback for NaN and infinities.
 */
#include "script/library/string-core/number-argument.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace Nuvra::Script;

TEST(NumberArgument, CountConversions) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr std::uint32_t otherwise = 7;
    // Fractions are cut toward zero before wrapping: -2.5 becomes -2, then 4294967296 - 2 =
    // 4294967294. The two huge finite values do not use the fallback.
    const struct {
        double x;
        std::uint32_t count;
    } table[] = {
        {notANumber, otherwise},
        {infinity, otherwise},
        {-infinity, otherwise},
        {-0.0, 0},
        {0.9, 0},
        {2.99, 2},
        {-1, 4294967295u},
        {-2.5, 4294967294u},
        {4294967295.0, 4294967295u},
        {4294967296.0, 0}, // a count keeps the low 32 bits
        {4294967297.5, 1},
        {1e300, 4294967295u},
        {-1e300, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(countArgument(row.x, otherwise), row.count) << row.x;
    }
}

/*
 * Checks how doubles become array positions and 64-bit integers, where a plain cast would be
 * undefined for NaN and for values out of range.
 */
#include "script/runtime/value/number-conversion.hpp"
#include "tests/script/value/script-thread.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace Nuvra::Script;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

class NumberConversion : public Testing::ScriptThread {};

// Values and natives read positions by one rule.
TEST_F(NumberConversion, IndexOfEveryDouble) {
    // Large finite values stop at the cap 4294967295 instead of wrapping, so 4294967297.5 does not
    // become 1, while both infinities give 0.
    const struct {
        double x;
        std::uint32_t index;
    } table[] = {
        {notANumber, 0},
        {infinity, 0},
        {-infinity, 0},
        {-0.0, 0},
        {0.9, 0},
        {2.99, 2},
        {-1, 0},
        {-2.5, 0},
        {4294967294.5, 4294967294u},
        {4294967295.0, 4294967295u},
        {4294967297.5, 4294967295u},
        {1e300, 4294967295u},
        {-1e300, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(truncateToIndex(row.x), row.index) << row.x;
        EXPECT_EQ(Testing::number(row.x)->toIndex(), row.index) << row.x;
    }
}

TEST_F(NumberConversion, TruncationIsDefinedForEveryDouble) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(truncateSaturated(notANumber), 0);
    EXPECT_EQ(truncateSaturated(infinity), largest);
    EXPECT_EQ(truncateSaturated(-infinity), smallest);
    EXPECT_EQ(truncateSaturated(9223372036854775808.0), largest);
    EXPECT_EQ(truncateSaturated(-9223372036854775808.0), smallest);
    // This is 2^63 - 1024, the largest double below 2^63, so it must pass through exactly; 2^63
    // itself is already one above the largest result and is clamped.
    EXPECT_EQ(truncateSaturated(9223372036854774784.0), 9223372036854774784);
    EXPECT_EQ(truncateSaturated(-2.7), -2);
}

} // namespace

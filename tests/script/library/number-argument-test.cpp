#include "script/library/string-core/number-argument.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace Nuvra::Script;

TEST(NumberArgument, IndexAndCountConversions) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr std::uint32_t otherwise = 7;
    const struct {
        double x;
        std::uint32_t index;
        std::uint32_t count;
    } table[] = {
        {notANumber, 0, otherwise},
        {infinity, 0, otherwise},
        {-infinity, 0, otherwise},
        {-0.0, 0, 0},
        {0.9, 0, 0},
        {2.99, 2, 2},
        {-1, 0, 4294967295u},
        {-2.5, 0, 4294967294u},
        {4294967295.0, 4294967295u, 4294967295u},
        {4294967296.0, 4294967295u, 0}, // a count keeps the low 32 bits
        {4294967297.5, 4294967295u, 1},
        {1e300, 4294967295u, 4294967295u},
        {-1e300, 0, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(indexArgument(row.x), row.index) << row.x;
        EXPECT_EQ(countArgument(row.x, otherwise), row.count) << row.x;
    }
}

TEST(NumberArgument, TruncationIsDefinedForEveryDouble) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(truncateSaturated(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncateSaturated(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(truncateSaturated(-std::numeric_limits<double>::infinity()), smallest);
    EXPECT_EQ(truncateSaturated(9223372036854775808.0), largest);
    EXPECT_EQ(truncateSaturated(-9223372036854775808.0), smallest);
    EXPECT_EQ(truncateSaturated(-2.7), -2);
}

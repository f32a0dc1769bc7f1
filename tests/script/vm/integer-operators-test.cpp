/*
 * Checks the integer operators, and the floating remainder, that scripts apply to doubles. One
 * test runs each operator over all pairs from a table of values and compares the results with
 * Python; the other fixes a few results by hand, so the rules can be read without the oracle.
 */
#include "script/runtime/vm/integer-operators.hpp"

#include "tests/script/vm/operator-oracle.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

using namespace Nuvra::Script;

namespace {

struct Operator {
    const char* name;
    double (*compute)(double, double);
};

// Drops the second argument, so the unary operator fits the two-argument table.
double complement(double value, double) {
    return integerNot(value);
}

// Each name must be a key that the Python script knows.
const Operator operators[] = {
    {"or", integerOr},
    {"and", integerAnd},
    {"xor", integerXor},
    {"rem", integerRemainder},
    {"shl", integerShiftLeft},
    {"shr", integerShiftRight},
    {"ushr", integerShiftRightUnsigned},
    {"not", complement},
    {"fmod", floatRemainder},
};

const double inf = std::numeric_limits<double>::infinity();
// The last row: whole numbers on both sides of 2^53, where remainders leave the integer path.
const std::vector<double> values = {
    0.0,  -0.0, 1.0,  -1.0,       5.0,           -6.0,    3.0,        7.5,           -7.0,
    2.0,  0.5,  40.0, 63.9,       64.0,          70.0,    100.0,      256.0,         300.0,
    -8.0, 44.9, 1e20, -1e20,      0x1p63,        -0x1p63, 0x1p53 + 2, 4294967296.0,  std::nan(""),
    inf,  -inf, -4.0, 0x1p53 - 1, -(0x1p53 - 1), 0x1p53,  1000003.0,  999999999999.0};

} // namespace

// 35 values give 1225 pairs, so the nine operators make 11025 lines for Python.
TEST(IntegerOperators, AgreeWithPythonOverTableOfValues) {
    std::vector<std::string> names;
    for (const auto& op : operators) {
        names.push_back(op.name);
    }
    expectOperatorsAgreeWithPython(
        names, values, [&](std::size_t op, double a, double b) { return operators[op].compute(a, b); });
}

TEST(IntegerOperators, ExamplesOfTheLanguage) {
    EXPECT_EQ(integerShiftLeft(1, 40), 1099511627776.0);
    // A negative right operand gives NaN, while a negative left one is accepted.
    EXPECT_TRUE(std::isnan(integerOr(5, -1)));
    EXPECT_EQ(integerOr(-1, 5), -1.0);
    EXPECT_EQ(integerShiftRight(2, 70), 0.0);
    EXPECT_EQ(integerAnd(-6, 3), 2.0);
    // Only the low 8 bits of the count are used: 256 becomes 0, whereas 70 stays 70 and shifts out
    // every bit.
    EXPECT_EQ(integerShiftLeft(1, 256), 1.0);
    EXPECT_EQ(integerShiftRight(-8, 100), -1.0);
    // -1 read as unsigned is 2^64 - 1, which rounds to 2^64 as a double.
    EXPECT_EQ(integerShiftRightUnsigned(-1, 0), 0x1p64);
    EXPECT_EQ(integerShiftRightUnsigned(-1, 1), 0x1p63);
    EXPECT_EQ(integerNot(5), -6.0);
    EXPECT_EQ(integerRemainder(-7, 3), -1.0);
    // 0.5 truncates to 0, and a zero divisor gives NaN.
    EXPECT_TRUE(std::isnan(integerRemainder(7, 0.5)));
    EXPECT_EQ(floatRemainder(7.5, 2), 1.5);
    EXPECT_EQ(floatRemainder(5, inf), 5.0);
}

/*
 * Checks the number formatter and the C-style escaper by calling them directly, without starting a
 * script executive. Fixed-point results are queued in an OracleCheck and compared with Python's in
 * one go, while NaN, the infinities, very long results and the refused decimal count have literal
 * expectations. The small helpers turn script strings into bytes so that both kinds of check
 * compare std::string values.
 */
#include "text-units.hpp"

#include "base/language/error.hpp"
#include "script/library/convert-number-format.hpp"
#include "script/library/string-core/escape-c.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::string formatted(double x, double decimals) {
    return bytesOf(numberFormat(x, decimals));
}

// Hexadecimal notation writes the double's exact bits, so the Python side formats the same value;
// a short decimal form could name a neighbouring double.
std::string hexFloat(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

} // namespace

// Python's "%.*f" is exactly rounded, as the C library's is.
TEST(ConvertNumberFormat, AgreesWithPythonFixedPoint) {
    // The two decimal columns differ where the formatter adjusts its argument: -3, NaN and both
    // infinities count as 0 decimals, and 1.9 is cut to 1.
    const struct {
        double x;
        double decimals;
        int pythonDecimals;
    } cases[] = {
        {3.14159, 2, 2},   {1, -3, 0},           {1, notANumber, 0}, {1, infinity, 0},
        {1, -infinity, 0}, {-0.5, 1, 1},         {1e20, 0, 0},       {0.5, 0, 0},
        {1.5, 0, 0},       {2.5, 0, 0},          {-0.04, 1, 1},      {0.1, 30, 30},
        {0.125, 2, 2},     {1e-7, 3, 3},         {-0.0, 2, 2},       {123.456, 1.9, 1},
        {1e300, 2, 2},     {5e-324, 1100, 1100}, {0.1, 1200, 1200},  {-1.7976931348623157e308, 1, 1},
        {2.675, 2, 2},     {999.9999, 3, 3},     {1e22, 0, 0},       {4294967296.5, 0, 0},
    };
    OracleCheck check;
    for (const auto& c : cases) {
        check.add("fixed " + hexFloat(c.x) + " " + std::to_string(c.pythonDecimals),
                  formatted(c.x, c.decimals));
    }
    if (!check.verify()) {
        GTEST_SKIP() << "python3 is not available";
    }
}

TEST(ConvertNumberFormat, ExamplesAndLimits) {
    EXPECT_EQ(formatted(3.14159, 2), "3.14");
    EXPECT_EQ(formatted(1e20, 0), "100000000000000000000");
    EXPECT_EQ(formatted(notANumber, 2), "NaN");
    // Negating NaN flips its sign bit, which must not show up as a leading minus.
    EXPECT_EQ(formatted(-notANumber, 2), "NaN");
    EXPECT_EQ(formatted(infinity, 2), "Infinity");
    EXPECT_EQ(formatted(-infinity, 0), "-Infinity");
    // Long results are whole: the largest double with decimals, and decimals past the exact expansion.
    EXPECT_EQ(formatted(1.7976931348623157e308, 3).size(), 309u + 4u);
    // The size is "1." plus 5000 zeros, 5002 characters; the search starts at index 2 to pass over
    // that prefix.
    const std::string many = formatted(1, 5000);
    EXPECT_EQ(many.size(), 5002u);
    EXPECT_EQ(many.find_first_not_of('0', 2), std::string::npos);
    // More decimals than any string can hold is refused, not cut short.
    EXPECT_THROW(numberFormat(1, 4294967295.0), Zelo::Kor::Language::Error);
}

// Convert.toStringSource quotes and escapes the 8-bit text form.
TEST(ConvertToStringSource, QuotesTheEscapedText) {
    // The two bytes of the last entry are escaped one by one, as they lie outside ASCII.
    const std::pair<std::string, std::string> table[] = {
        {"a\"b", "\"a\\\"b\""},         {"5", "\"5\""},
        {"null", "\"null\""},           {"it's\r\n\t\\", "\"it's\\r\\n\\t\\\\\""},
        {"\xC3\xA9", "\"\\xC3\\xA9\""},
    };
    for (const auto& [text, source] : table) {
        EXPECT_EQ(bytesOf(StringCore::encodeC(units<char>(text))), source) << text;
    }
}

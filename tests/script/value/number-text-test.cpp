/*
 * Checks the runtime's number formatting and scanning against the C library and against fixed
 * texts. The oracle and strtod follow the process locale, so the comparison tests need the C
 * locale, which a program starts in. The CommaLocale fixture switches the whole process to a
 * decimal-comma locale to show that the runtime's results do not move, and then sets C again. If
 * no such locale can be found or built, those tests are skipped.
 */
#include "script/runtime/value/number-text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Nuvra::Script;

namespace {

// Builds the string from the returned length, so the check does not lean on a terminating zero in
// the buffer.
std::string formatted(double x) {
    char text[numberTextCapacity];
    const std::size_t length = formatNumber(x, text);
    return std::string(text, length);
}

// The C library's answer in the C locale, as the runtime must print numbers.
std::string printfOracle(double x) {
    char text[64];
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-Infinity" : "Infinity";
    }
    double integral = 0;
    // Nonzero whole numbers below 1e11 print in full, other finite values with the six significant
    // digits of %g. So 1234567 stays "1234567" instead of "1.23457e+06", while 1e11 fails the
    // strict bound and gives "1e+11".
    const bool whole = x != 0 && std::fabs(x) < 1e11 && std::modf(x, &integral) == 0;
    std::snprintf(text, sizeof text, whole ? "%.0lf" : "%g", x);
    return text;
}

// Several samples sit around the points where the form changes: 99999999999 and 1e11 for whole
// numbers, 0.000123 and 0.00001 for the exponent, and 999999.5, which rounds up to "1e+06".
const double sampleNumbers[] = {3,
                                -5,
                                99999999999.0,
                                1e11,
                                100000000000.0,
                                0.1,
                                1.0 / 3,
                                123456.789,
                                12345678901.5,
                                1e-7,
                                0.0,
                                -0.0,
                                2.5,
                                1234567,
                                0.000123,
                                -1e300,
                                5e-324,
                                4294967296.0,
                                -99999999999.5,
                                1e21,
                                999999.5,
                                0.00001,
                                123456789012345678.0};

// Locale names are tried in order; the first one the system has is used.
bool setCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            return true;
        }
    }
    // Build one into a temporary folder once and point glibc at it through LOCPATH.
    // localedef exits non-zero on mere warnings, so only the result counts.
    static const bool built = [] {
        const std::string folder = testing::TempDir() + "nuvra-locales";
        const std::string command = "mkdir -p '" + folder + "' && localedef -c -i de_DE -f UTF-8 '" + folder +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
        return setenv("LOCPATH", folder.c_str(), 1) == 0;
    }();
    // A true built tells that LOCPATH was set; whether the locale exists is settled by this last
    // setlocale.
    return built && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

class CommaLocale : public testing::Test {
protected:
    void SetUp() override {
        if (!setCommaLocale()) {
            GTEST_SKIP() << "no decimal-comma locale available and localedef failed";
        }
        // Proves that the comma is really in force; without this the locale tests could pass while
        // running with the ordinary point.
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        ASSERT_STREQ(text, "1,5") << "the locale set does not use a decimal comma";
    }
    // setlocale acts on the whole process, so a locale left set would upset later tests that use
    // printf or strtod as their measure.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST(NumberText, MatchesPrintfInTheCLocale) {
    for (double x : sampleNumbers) {
        EXPECT_EQ(formatted(x), printfOracle(x)) << x;
    }
}

TEST(NumberText, Examples) {
    // Fixed texts do not depend on the oracle, so a mistake made alike there and in formatNumber
    // still shows.
    const std::pair<double, const char*> table[] = {{3, "3"},
                                                    {-5, "-5"},
                                                    {99999999999.0, "99999999999"},
                                                    {1e11, "1e+11"},
                                                    {0.1, "0.1"},
                                                    {1.0 / 3, "0.333333"},
                                                    {123456.789, "123457"},
                                                    {12345678901.5, "1.23457e+10"},
                                                    {1e-7, "1e-07"},
                                                    {0.0, "0"},
                                                    {-0.0, "-0"},
                                                    {2.5, "2.5"},
                                                    {1234567, "1234567"},
                                                    {0.000123, "0.000123"},
                                                    {INFINITY, "Infinity"},
                                                    {-INFINITY, "-Infinity"},
                                                    {NAN, "NaN"}};
    for (const auto& [x, text] : table) {
        EXPECT_EQ(formatted(x), text) << x;
    }
}

TEST(NumberText, ScanMatchesStrtodInTheCLocale) {
    const char* texts[] = {"42",
                           "  42  ",
                           "4e2",
                           "-7.25kg",
                           "12abc",
                           "3.5",
                           "\t\n 3.5",
                           "0x1A",
                           "1e",
                           ".5",
                           "-.5e1",
                           "+3",
                           "1e999",
                           "-1e999",
                           "1e-400",
                           "inf",
                           "-Infinity",
                           "0.1",
                           "123456789012345678901234567890"};
    for (const char* text : texts) {
        // Infinity compares equal to itself, so overflow such as 1e999 fits here; NaN never does,
        // which is why NaN results need a test of their own.
        EXPECT_EQ(scanNumber(text), std::strtod(text, nullptr)) << text;
    }
}

TEST(NumberText, ScanFailuresGiveTheScriptNaN) {
    for (const char* text : {"", "abc", "   ", "-", ".", "e5", "nan", "-nan"}) {
        const double x = scanNumber(text);
        EXPECT_TRUE(std::isnan(x)) << text;
        // The sign bit must be set even for plain "nan", so a failed scan has the same sign as
        // notANumber().
        EXPECT_TRUE(std::signbit(x)) << text;
    }
    EXPECT_TRUE(std::signbit(notANumber()));
}

TEST_F(CommaLocale, FormatIgnoresTheProcessLocale) {
    EXPECT_EQ(formatted(2.5), "2.5");
    EXPECT_EQ(formatted(1.0 / 3), "0.333333");
    EXPECT_EQ(formatted(1e-7), "1e-07");
}

TEST_F(CommaLocale, ScanIgnoresTheProcessLocale) {
    EXPECT_EQ(scanNumber("3.5"), 3.5);
    // Scanning stops at the comma and keeps the 3, although strtod would read 3.5 in this locale.
    EXPECT_EQ(scanNumber("3,5"), 3.0);
}

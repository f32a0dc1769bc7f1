/*
 * Runs script expressions against the Math extension and compares what they give with fixed
 * results, as printed text or as exact doubles. The random generator is driven from both C++ and
 * script; its state belongs to a thread, so a thread has to seed it before it relies on the
 * sequence.
 */
#include "script/extensions/math/math.hpp"
#include "tests/script/extensions/extension-fixture.hpp"

#include <numbers>
#include <thread>

namespace MathTest {
namespace {

using namespace LibraryTest;
namespace MathExtension = Nuvra::Script::Extension::Math;

// Results that IEEE arithmetic or the C library gives exactly.
TEST(Math, ExactResults) {
    ExtensionTest::withExtension("Math", [] {
        // A negative zero prints as 0, so its sign is read from 1 / x, where Infinity means a
        // positive zero. Math.round(-2.5) goes away from zero to -3. Math.imul does not wrap to 32
        // bits, and it cuts fractions first: 3.9 and -2.9 give 3 * -2 = -6. Math.max and Math.min
        // skip NaN, so Math.max(NaN) equals a call with no arguments.
        expectEvaluations({
            {"[Math.sign(0 * -1), 1 / Math.sign(0 * -1), Math.sign(0), Math.sign(NaN), Math.sign(-3), "
             "Math.sign(0.1)].join(',')",
             "0,Infinity,0,NaN,-1,1"},
            {"[Math.round(2.5), Math.round(-2.5), Math.round(-2.4), Math.trunc(-2.9), Math.floor(-2.1), "
             "Math.ceil(-2.9)].join(',')",
             "3,-3,-2,-2,-3,-2"},
            {"[1 / Math.abs(0 * -1), Math.abs(-7.5), Math.abs(NaN)].join(',')", "Infinity,7.5,NaN"},
            {"Math.atan2(1, 0) == Math.PI / 2", "true"},
            {"[Math.sqrt(2) == Math.SQRT2, Math.sqrt(0.5) == Math.SQRT1_2, Math.sqrt(-1), "
             "Math.sqrt()].join(',')",
             "true,true,NaN,NaN"},
            {"[Math.log(0), Math.log(1), Math.exp(0), Math.log2(1024), Math.pow(2, 10), Math.pow(-8, 1 / "
             "3)].join(',')",
             "-Infinity,0,1,10,1024,NaN"},
            {"[Math.expm1(0), Math.log1p(0), Math.sinh(0), Math.atanh(1), Math.acosh(1)].join(',')",
             "0,0,0,Infinity,0"},
            {"[Math.imul(65536, 65536), Math.imul(2147483648, 2), Math.imul(3.9, -2.9), Math.imul('6', "
             "7)].join(',')",
             "4294967296,4294967296,-6,42"},
            {"[Math.max(), Math.min(), Math.hypot(), Math.hypot(3, 4), Math.hypot(Math.pow(10, 200), "
             "Math.pow(10, 200))].join(',')",
             "-Infinity,Infinity,0,5,Infinity"},
            {"[Math.max(1, NaN, 3), Math.min(4, NaN, 2), Math.max(NaN)].join(',')", "3,2,-Infinity"},
            {"(function() { Math.hypot(3); return Script.isUndefined(x); })()", "true"},
        });
    });
}

// The constants are the nearest doubles to the true values.
TEST(Math, ConstantsAreTheNearestDoubles) {
    // SQRT1_2 is written as sqrt2 / 2 because halving a double only lowers its exponent and adds
    // no rounding.
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"E", std::numbers::e},
        {"LN2", std::numbers::ln2},
        {"LN10", std::numbers::ln10},
        {"LOG2E", std::numbers::log2e},
        {"LOG10E", std::numbers::log10e},
        {"PI", std::numbers::pi},
        {"SQRT1_2", std::numbers::sqrt2 / 2},
        {"SQRT2", std::numbers::sqrt2},
    };
    ExtensionTest::withExtension("Math", [&] {
        for (const auto& constant : constants) {
            // Compared as numbers, not as text, so a difference in the last bit fails.
            EXPECT_EQ(run(std::string("return Math.") + constant.name + ";").value->toNumber(),
                      constant.value)
                << constant.name;
        }
    });
}

// The generator of the C runtime the scripts were written for, from seed 1.
TEST(Math, RandomFollowsTheSeededGeneratorOfEachThread) {
    ExtensionTest::withExtension("Math", [] {
        MathExtension::seedRandom(1);
        std::thread other([] {
            MathExtension::seedRandom(1);
            EXPECT_EQ(MathExtension::nextRandom(), 41u);
        });
        // Joining here puts the other thread's seed and draw before this thread's first draw. With
        // shared state the text below would start at 18467, not 41.
        other.join();
        // Multiplying by 32768, a power of two, gives back the drawn integer without rounding.
        EXPECT_EQ(
            evaluate(
                "(function() { var s = ''; for (var i = 0; i < 5; ++i) { s += Math.random() * 32768 + ' '; }"
                " return s; })()"),
            "41 18467 6334 26500 19169 ")
            << "another thread's draws leave this thread's sequence alone";
        // A draw outside [0, 1), or not a multiple of 1/32768, is returned in place of 'ok'.
        EXPECT_EQ(evaluate("(function() { for (var i = 0; i < 10000; ++i) { var v = Math.random();"
                           " if (v < 0 || v >= 1 || v * 32768 != Math.floor(v * 32768)) { return v; } } "
                           "return 'ok'; })()"),
                  "ok");
    });
}

} // namespace
} // namespace MathTest

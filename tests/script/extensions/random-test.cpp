/*
 * Tests the script class Random against the standard Mersenne Twister, both through scripts and
 * directly on its generator. Most checks scale a drawn value by 4294967296 to recover the 32-bit
 * integer behind it. The rest cover the value kept from the last seed or draw, seeds that are
 * refused, cloning, and a second executive on the same thread.
 */
#include "script/extensions/random/variable-random.hpp"
#include "tests/script/extensions/extension-fixture.hpp"

#include <random>
#include <string>

namespace RandomTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::Random::VariableRandom;

// The published MT19937 sequence, as the standard library's engine gives it; 1400 draws cross
// two refreshes of the 624-word state.
TEST(Random, SeededSequenceEqualsStandardMersenneTwister) {
    // These are the standard engine's default seed, a small one and the largest 32-bit value.
    for (const std::uint32_t seed : {5489u, 7u, 4294967295u}) {
        std::mt19937 reference(seed);
        std::string expected;
        for (int i = 0; i < 1400; ++i) {
            expected += std::to_string(reference()) + ",";
        }
        ExtensionTest::withExtension("Random", [&] {
            // A fractional seed is cut to its integer part, so 7.9 must give the sequence of 7.
            const std::string seedText = seed == 7u ? "7.9" : std::to_string(seed);
            // The scaling loses nothing: a 32-bit integer divided by 2^32 fits a double exactly,
            // so both sides can be compared as text.
            EXPECT_EQ(
                evaluate("(function() { var r = new Random(); r.seed(" + seedText +
                         "); var s = ''; for (var i = 0; i < 1400; ++i) { s += r.next() * 4294967296 + ','; }"
                         " return s; })()"),
                expected)
                << seed;
        });
    }
}

TEST(Random, LastValueAndRefusedSeeds) {
    ExtensionTest::withExtension("Random", [] {
        // Seeding alone already sets the last value: after seed(123) toInteger gives 123 without a
        // draw, and 2147483648 / 4294967296 reads as 0.5. In the refused-seed case b is the second
        // draw after seed 9, so seeding with 9 again and skipping one draw must reach b, unless a
        // refused call moved the state.
        expectEvaluations({
            {"(function() { var r = new Random(); var s = r.seed(123); return s + ' ' + r.toInteger() + ' ' "
             "+ "
             "(r.toNumber() * 4294967296); })()",
             "true 123 123"},
            {"(function() { var r = new Random(); r.seed(2147483648); return r.toString(); })()", "0.5"},
            {"(function() { var r = new Random(); var v = r.next(); return (r.toNumber() == v) + ' ' + "
             "(r.toInteger() / 4294967296 == v) + ' ' + (v >= 0 && v < 1); })()",
             "true true true"},
            {"'' + new Random()", "Random"},
            {"(function() { var r = new Random(); return r ? 'true' : 'false'; })()", "true"},
            // A refused seed leaves the generator where it was.
            {"(function() { var r = new Random(); r.seed(9); var a = r.next();"
             " var refused = [r.seed(-1), r.seed(0 * -1), r.seed(NaN), r.seed(Infinity), r.seed()].join(',');"
             " var b = r.next(); r.seed(9); r.next(); return refused + ' ' + (r.next() == b) + ' ' + (a != "
             "b); })()",
             "false,false,false,false,false true true"},
            // 2^32 has low bits 0, which seeds from the clock like 0.
            {"(function() { var r = new Random(); r.seed(4294967296); return r.toInteger() > 1000000000; "
             "})()",
             "true"},
        });
        // The methods check their receiver: neither a number nor a plain object passes for a
        // Random.
        EXPECT_EQ(thrownBy("Random.prototype.next.call(1);"), "invalid parameter");
        EXPECT_EQ(thrownBy("Random.prototype.seed.call({}, 1);"), "invalid parameter");
    });
}

TEST(Random, CloneContinuesTheSameSequence) {
    ExtensionTest::withExtension("Random", [] {
        // One draw before cloning puts the generator partway through its state, so a clone that
        // merely started afresh from the seed would fail.
        const TPointer<Variable> original(run("var r = new Random(); r.seed(42); r.next(); return r;").value);
        ASSERT_TRUE(isVariable<VariableRandom>(original.get()));
        const TPointer<Variable> copy(original->clone(getSymbolList()));
        ASSERT_TRUE(isVariable<VariableRandom>(copy.get()));
        // The type assertions above make these casts valid. The references live as long as the two
        // pointers holding the variables.
        auto& left = static_cast<VariableRandom*>(original.get())->generator;
        auto& right = static_cast<VariableRandom*>(copy.get())->generator;
        EXPECT_EQ(left.last, right.last);
        // With 624 words in the state, 700 draws force a refresh in both generators after the
        // clone.
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(left.next(), right.next()) << i;
        }
    });
}

// A thread's next executive defines the class anew: a new constructor and prototype.
TEST(Random, NextExecutiveOfTheThreadDefinesTheClassAgain) {
    Testing::inScriptThread([] {
        // Each pass must end its executive before the next one starts, and each script requires
        // the extension for itself.
        for (int executive = 0; executive < 2; ++executive) {
            ASSERT_TRUE(initExecutive(0, nullptr, Nuvra::Script::Extension::registerBuiltInExtensions))
                << str(getExecutive().errorText);
            // The number is the first output for seed 5489. Joining r to a string gives the class
            // name, even after a draw.
            EXPECT_EQ(
                evaluate(
                    "(function() { Script.requireExtension('Random'); var r = new Random(); r.seed(5489);"
                    " return r.next() * 4294967296 + ' ' + r; })()"),
                "3499211612 Random")
                << executive;
            endExecutive();
        }
    });
}

} // namespace
} // namespace RandomTest

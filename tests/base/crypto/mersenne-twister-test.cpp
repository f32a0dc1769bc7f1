/*
 * Compares the generator with std::mt19937 and with two known outputs of seed 5489, the first and
 * the 10000th. The remaining tests cover copying in mid-sequence, seeding again, and seed 0, which
 * is replaced by the current time.
 */
#include "base/crypto/mersenne-twister.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

using Zelo::Kor::Crypto::MersenneTwister;

TEST(MersenneTwister, EqualsTheStandardEngine) {
    for (std::uint32_t seed : {5489u, 1u, 42u, 0xFFFFFFFFu}) {
        MersenneTwister generator;
        generator.seed(seed);
        EXPECT_EQ(generator.last, seed);
        std::mt19937 reference(seed);
        // 2000 outputs cross three regenerations, including the 624th and 625th.
        for (int i = 0; i < 2000; ++i) {
            std::uint32_t value = generator.next();
            ASSERT_EQ(value, reference()) << "seed " << seed << " output " << i + 1;
            ASSERT_EQ(generator.last, value);
        }
    }
}

TEST(MersenneTwister, PublishedOutputsOfTheDefaultSeed) {
    MersenneTwister generator;
    generator.seed(5489);
    EXPECT_EQ(generator.next(), 3499211612u);
    // The loop draws outputs 2 to 9999, so the call after it returns the 10000th.
    for (int i = 2; i < 10000; ++i)
        generator.next();
    EXPECT_EQ(generator.next(), 4123659995u);
}

TEST(MersenneTwister, CopyContinuesTheSequenceAndReseedRestarts) {
    MersenneTwister generator;
    generator.seed(7);
    // 700 draws go past the first block of 624, so the copy has to carry the position as well as
    // the state.
    for (int i = 0; i < 700; ++i)
        generator.next();
    MersenneTwister copy(generator);
    EXPECT_EQ(copy.last, generator.last);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(copy.next(), generator.next());

    generator.seed(7);
    MersenneTwister fresh;
    fresh.seed(7);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(generator.next(), fresh.next());
}

TEST(MersenneTwister, ZeroSeedTakesTheClock) {
    std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    MersenneTwister a, b;
    a.seed(0);
    b.seed(0);
    std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_GE(a.last, before);
    EXPECT_LE(a.last, after);
    // The clock may tick between the two seed calls, so equal sequences are required only for
    // equal seeds.
    if (a.last == b.last) {
        EXPECT_EQ(a.next(), b.next());
    }
}

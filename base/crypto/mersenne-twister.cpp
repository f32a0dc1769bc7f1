/*
 * Generates 32-bit pseudo-random numbers from a state array that is renewed in bulk. The same
 * non-zero seed gives the same sequence.
 */
#include "base/crypto/mersenne-twister.hpp"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace Zelo::Kor::Crypto {

void MersenneTwister::seed(std::uint32_t value) {
    // Zero asks for a seed from the clock, in whole seconds, so two such calls within one second
    // give equal sequences.
    if (value == 0)
        value = static_cast<std::uint32_t>(std::time(nullptr));
    state[0] = value;
    for (int i = 1; i < stateSize; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    last = value;
    index = 0;
}

void MersenneTwister::regenerate() {
    for (int k = 0; k < stateSize; ++k) {
        std::uint32_t y = (state[k] & 0x80000000u) | (state[(k + 1) % stateSize] & 0x7FFFFFFFu);
        state[k] = state[(k + 397) % stateSize] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0u);
    }
}

std::uint32_t MersenneTwister::next() {
    // Index 0 means the array is used up or freshly seeded, so it is renewed before a word is
    // taken.
    if (index == 0)
        regenerate();
    std::uint32_t y = state[index];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    last = y;
    index = (index + 1) % stateSize;
    return y;
}

void MersenneTwister::copyGenerator(const MersenneTwister& other) {
    index = other.index;
    std::copy(std::begin(other.state), std::end(other.state), std::begin(state));
    last = other.last;
}

} // namespace Zelo::Kor::Crypto

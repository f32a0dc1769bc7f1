#pragma once

#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::Crypto {

// MT19937 of Matsumoto and Nishimura, seeded by one 32-bit value. Usually embedded in the
// object that owns it, which reads `last` to offer the current value again without advancing.
class MersenneTwister : public ManagedMemory::Object {
public:
    static constexpr int stateSize = 624;

    MersenneTwister() = default;
    // Copies the generator (index, words, last value); the managed header stays this object's.
    MersenneTwister(const MersenneTwister& other) : ManagedMemory::Object() { copyGenerator(other); }
    MersenneTwister& operator=(const MersenneTwister& other) {
        copyGenerator(other);
        return *this;
    }

    // A seed of 0 stands for the current calendar time in seconds (its low 32 bits).
    void seed(std::uint32_t value);
    std::uint32_t next();

    // Position of the next word to temper; 0 means the words are regenerated first.
    std::int32_t index = 0;
    std::uint32_t state[stateSize] = {};
    // The last output, or the seed right after seeding.
    std::uint32_t last = 0;

private:
    void copyGenerator(const MersenneTwister& other);
    void regenerate();
};

} // namespace Zelo::Kor::Crypto

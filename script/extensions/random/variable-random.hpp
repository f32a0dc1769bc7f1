#pragma once

#include "base/crypto/mersenne-twister.hpp"
#include "script/extensions/class-variable.hpp"

#include <cstdint>

namespace Nuvra::Script::Extension::Random {

class RandomContext : public ClassContext {
public:
    static constexpr const char* className = "Random";
};

// A Mersenne Twister generator as a script value. Other extensions draw from `generator`
// directly: each draw is one next() step, and `last` keeps what it gave.
class VariableRandom : public TClassVariable<RandomContext> {
public:
    static constexpr const char* guidText = "{A2D9B22E-4185-45CE-BA5D-40989BD2947A}";
    static TypeKey* typeKey() { return typeKeyOf<VariableRandom>(); }

    Zelo::Kor::Crypto::MersenneTwister generator;

    VariableRandom();
    // A generator seeded with the current time, from the calling thread's pool, count 0.
    static VariableRandom* newVariable();

    Variable* clone(SymbolList& symbols) override;
};

// The generator's output v as the number v / 2^32, in [0, 1).
double unitInterval(std::uint32_t v);

} // namespace Nuvra::Script::Extension::Random

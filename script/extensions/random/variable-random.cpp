#include "script/extensions/random/variable-random.hpp"

#include "script/runtime/value/value-pool.hpp"

#include <cmath>

namespace Nuvra::Script::Extension::Random {

VariableRandom::VariableRandom() {
    variableType = typeKey();
}

// A pooled object may have waited since its last seeding: every hand-out seeds it anew.
VariableRandom* VariableRandom::newVariable() {
    VariableRandom* value = newPooled<VariableRandom>();
    value->generator.seed(0);
    return value;
}

Variable* VariableRandom::clone(SymbolList&) {
    VariableRandom* copy = newPooled<VariableRandom>();
    copy->generator = generator;
    return copy;
}

double unitInterval(std::uint32_t v) {
    return std::ldexp(static_cast<double>(v), -32);
}

} // namespace Nuvra::Script::Extension::Random

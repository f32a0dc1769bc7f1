#pragma once

#include "script/runtime/executive/executive-extension.hpp"

#include <cstdint>

namespace Nuvra::Script::Extension::Math {

// The extension's entry: the global object Math over the C mathematics library, seeding the
// calling thread's generator from the clock first.
void initExtension(ExecutiveX_* executive, ExecutiveExtension* record);

// The calling thread's generator of Math.random: state = state * 214013 + 2531011, yielding
// bits 16 to 30 (0 to 32767).
void seedRandom(std::uint32_t seed);
std::uint32_t nextRandom();

} // namespace Nuvra::Script::Extension::Math

#pragma once

#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script {

// Argument n of a native call; undefined when the call passed fewer.
Variable* nativeArgument(VariableArray* arguments, std::uint32_t n);

// Argument n read as a number: NaN when it is missing.
double nativeNumberArgument(VariableArray* arguments, std::uint32_t n);

} // namespace Nuvra::Script

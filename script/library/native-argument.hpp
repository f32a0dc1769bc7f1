#pragma once

#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable.hpp"

#include <cstdint>

namespace Nuvra::Script {

// Argument n when the call passed fewer or left a hole there: undefined.
Variable* nativeArgumentMissing(VariableArray* arguments, std::uint32_t n);

// Argument n of a native call; undefined when the call passed fewer. A passed one is read
// without a call, as every native reads its arguments.
inline Variable* nativeArgument(VariableArray* arguments, std::uint32_t n) {
    if (arguments != nullptr) {
        if (Variable* value = arguments->value.valueBelowLength(n)) {
            return value;
        }
    }
    return nativeArgumentMissing(arguments, n);
}

// Argument n read as a number: NaN when it is missing.
double nativeNumberArgument(VariableArray* arguments, std::uint32_t n);

} // namespace Nuvra::Script

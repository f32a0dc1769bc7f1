#include "script/library/native-argument.hpp"

#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script {

// Reads without index(): that would make the missing slots exist in the caller's array.
Variable* nativeArgumentMissing(VariableArray* arguments, std::uint32_t n) {
    if (arguments == nullptr || n >= arguments->length()) {
        return getValueUndefined().get();
    }
    Variable* value = arguments->index(n).get();
    return value != nullptr ? value : getValueUndefined().get();
}

double nativeNumberArgument(VariableArray* arguments, std::uint32_t n) {
    return nativeArgument(arguments, n)->toNumber();
}

} // namespace Nuvra::Script

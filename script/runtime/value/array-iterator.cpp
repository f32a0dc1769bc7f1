/*
 * Steps through an array's indexes or elements, handing out one per call and ending through finish
 * once the index reaches the current length.
 */
#include "script/runtime/value/array-iterator.hpp"

#include "script/runtime/value/variable-number.hpp"

namespace Nuvra::Script {

bool ArrayIteratorKey::next(TPointerX<Variable>& out) {
    if (index >= source->length()) {
        return finish(out);
    }
    out = VariableNumber::newVariable(static_cast<double>(index));
    ++index;
    return true;
}

bool ArrayIteratorValue::next(TPointerX<Variable>& out) {
    if (index >= source->length()) {
        return finish(out);
    }
    Variable* element = source->value.valueAt(static_cast<std::uint32_t>(index));
    // An empty slot is handed out as a new Variable, and the array itself is not filled in.
    out = element != nullptr ? element : Variable::newVariable();
    ++index;
    return true;
}

} // namespace Nuvra::Script

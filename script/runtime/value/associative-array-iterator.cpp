/*
 * Steps through the parallel key and value lists of an associative array, with one shared helper
 * doing the bounds check and the advance.
 */
#include "script/runtime/value/associative-array-iterator.hpp"

namespace Nuvra::Script {

namespace {

bool stepAt(const ElementArray& elements, std::uint64_t& index, TPointerX<Variable>& out) {
    if (index >= elements.length()) {
        return false;
    }
    out = elements.valueAt(static_cast<std::uint32_t>(index));
    ++index;
    return true;
}

} // namespace

bool AssociativeArrayIteratorKey::next(TPointerX<Variable>& out) {
    // finish runs only when stepAt found no entry left.
    return stepAt(source->keys, index, out) || finish(out);
}

bool AssociativeArrayIteratorValue::next(TPointerX<Variable>& out) {
    return stepAt(source->values, index, out) || finish(out);
}

} // namespace Nuvra::Script

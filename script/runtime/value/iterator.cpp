/*
 * Gives iterators their common ending, in which `out` lets go of the last item.
 */
#include "script/runtime/value/iterator.hpp"

#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script {

bool Iterator::finish(TPointerX<Variable>& out) {
    out = getValueUndefined().get();
    return false;
}

} // namespace Nuvra::Script

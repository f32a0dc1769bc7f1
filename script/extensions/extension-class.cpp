/*
 * Empties a value class's context and finds members by walking the prototype chain from the
 * prototype it holds.
 */
#include "script/extensions/extension-class.hpp"

#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script::Extension {

void ClassContext::clear() {
    prototype.reset();
    symbol = 0;
}

Variable* ClassContext::member(Symbol name) const {
    return findPropertyInPrototypeChain(name, prototypeOf());
}

} // namespace Nuvra::Script::Extension

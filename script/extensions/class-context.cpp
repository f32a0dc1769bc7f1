/*
 * Publishes a native constructor as a script global and keeps a link to its prototype until
 * cleared.
 */
#include "script/extensions/class-context.hpp"

#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script::Extension {

void ClassContext::define(const char* name, NativeProcedure constructor) {
    symbol = getSymbol(String(name));
    VariableFunction* function = VariableFunction::newVariable(constructor);
    // The global's slot holds the function; the context's own link is not counted and would not
    // keep the prototype alive.
    getGlobalObject()->operatorReferenceOwnProperty(symbol) = function;
    prototype = function->prototype.get();
}

void ClassContext::clear() {
    prototype.reset();
    symbol = 0;
}

} // namespace Nuvra::Script::Extension

#include "script/extensions/extension-class.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"

namespace Nuvra::Script::Extension {

void ClassContext::define(const char* className, NativeProcedure constructor) {
    symbol = getSymbol(String(className));
    VariableFunction* function = VariableFunction::newVariable(constructor);
    getGlobalObject()->operatorReferenceOwnProperty(symbol) = function;
    prototype = function->prototype.get();
}

void ClassContext::clear() {
    prototype.reset();
    symbol = 0;
}

Variable* ClassContext::member(Symbol name) const {
    return findPropertyInPrototypeChain(name, prototypeOf());
}

} // namespace Nuvra::Script::Extension

/*
 * Wraps a bool as a pooled script value whose conversions are worked out from that one field: true
 * reads as 1 and "true", false as 0 and "false". It has no members of its own, so a symbol lookup
 * starts at the context's boolean prototype.
 */
#include "script/runtime/value/variable-boolean.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

VariableBoolean::VariableBoolean() {
    variableType = typeKey();
}

VariableBoolean* VariableBoolean::newVariable(bool value) {
    VariableBoolean* flag = newPooled<VariableBoolean>();
    // A reused object may still carry its previous value, because the pool's reset does nothing.
    flag->value = value;
    return flag;
}

bool VariableBoolean::toBoolean() {
    return value;
}
double VariableBoolean::toNumber() {
    return value ? 1 : 0;
}
String VariableBoolean::toString() {
    return String(value ? "true" : "false");
}

Variable* VariableBoolean::operatorReference(Symbol symbol) {
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableBoolean::instancePrototype() {
    return prototypeObject(getContext().prototypeBoolean);
}
String VariableBoolean::getType() {
    return String("Boolean");
}
Variable* VariableBoolean::clone(SymbolList&) {
    return newVariable(value);
}

} // namespace Nuvra::Script

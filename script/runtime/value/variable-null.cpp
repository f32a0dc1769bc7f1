/*
 * Supplies the script's null, which adds no state to its base, reads as 0 or "null", and is cloned
 * by taking another object from the pool.
 */
#include "script/runtime/value/variable-null.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

VariableNull::VariableNull() {
    variableType = typeKey();
}

VariableNull* VariableNull::newVariable() {
    return newPooled<VariableNull>();
}

double VariableNull::toNumber() {
    return 0;
}
String VariableNull::toString() {
    return String("null");
}
String VariableNull::getType() {
    return String("null");
}
Variable* VariableNull::clone(SymbolList&) {
    return newVariable();
}

} // namespace Nuvra::Script

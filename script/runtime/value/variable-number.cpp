/*
 * Holds a double as a pooled script value, turns it into truth or text through shared helpers, and
 * finds its members through the number prototype. It also supplies the slow path of the length
 * cache that containers and texts use.
 */
#include "script/runtime/value/variable-number.hpp"

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"

#include <cmath>

namespace Nuvra::Script {

VariableNumber::VariableNumber() {
    variableType = typeKey();
    freesNothing = true;
}

VariableNumber* VariableNumber::newVariable(double value) {
    VariableNumber* number = newPooled<VariableNumber>();
    number->value = canonicalNumber(value);
    return number;
}

bool VariableNumber::toBoolean() {
    return numberTruth(value);
}
double VariableNumber::toNumber() {
    return value;
}
String VariableNumber::toString() {
    return numberToString(value);
}

Variable* VariableNumber::operatorReference(Symbol symbol) {
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableNumber::instancePrototype() {
    return prototypeObject(getContext().prototypeNumber);
}
String VariableNumber::getType() {
    return String("Number");
}
Variable* VariableNumber::clone(SymbolList&) {
    return newVariable(value);
}

String numberToString(double x) {
    char text[numberTextCapacity];
    // The text is built in a stack buffer and copied out by its returned length.
    const std::size_t length = formatNumber(x, text);
    return String(text, static_cast<std::uint32_t>(length));
}

Variable* newCachedLength(TPointer<Variable>& cache, double length) {
    // Replacing the pointer leaves the old number untouched for whoever still holds it: a script
    // that kept a length of 3 still sees 3 after the container grows to 4.
    cache = VariableNumber::newVariable(length);
    return cache.get();
}

} // namespace Nuvra::Script

/*
 * Implements the general script object, whose own properties are searched before the prototype
 * chain. An object without a holder of its own inherits from the context's object prototype.
 * Conversion to text runs a `toString` function if the chain has one, and otherwise gives a fixed
 * word.
 */
#include "script/runtime/value/variable-object.hpp"

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-array.hpp"

namespace Nuvra::Script {

VariableObject::VariableObject() {
    variableType = typeKey();
}

VariableObject* VariableObject::newVariable() {
    // No holder of its own: an empty one would answer as a missing one does, and objects are
    // made by the thousand.
    return newPooled<VariableObject>();
}

void VariableObject::memoryPoolReset() noexcept {
    // Both members must be emptied, or the next object taken from the pool would start with this
    // one's prototype and properties.
    prototype.reset();
    properties.clear();
}

String VariableObject::toString() {
    Variable* found = findPropertyInPrototypeChain(getContext().symbolToString, this);
    return textThroughToString(this, found, "Object");
}

Variable* VariableObject::operatorReference(Symbol symbol) {
    if (const TPointerX<Variable>* slot = properties.find(symbol)) {
        return slot->get();
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* VariableObject::instancePrototype() {
    if (Variable* own = prototypeObject(prototype)) {
        return own;
    }
    Variable* objectPrototype = prototypeObject(getContext().prototypeObject);
    // The object prototype itself ends the chain here; returning it would make it its own parent
    // and a lookup would never finish.
    return objectPrototype == this ? nullptr : objectPrototype;
}

String VariableObject::getType() {
    return String("Object");
}

String textThroughToString(Variable* value, Variable* found, const char* fallback) {
    if (found == nullptr || !isFunctionValue(found)) {
        return String(fallback);
    }
    // The call may replace or delete the property that holds this function, so a reference is kept
    // until it returns.
    TPointer<Variable> keep(found);
    TPointer<VariableArray> arguments(VariableArray::newVariable());
    TPointer<Variable> result = found->functionApply(value, arguments.get());
    return result.isNull() ? String("undefined") : result->toString();
}

} // namespace Nuvra::Script

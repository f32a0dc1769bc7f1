/*
 * Makes references to assignable places and finds their slots again. A factory first runs the
 * look-up on the owner that slot() will repeat later and drops its result, so an owner that
 * refuses does so before a pooled object is taken. make() then writes the owner and the kind of
 * place, and the factory adds the symbol, index or key that slot() reads for that kind.
 */
#include "script/runtime/vm/variable-reference-object.hpp"

#include "script/runtime/value/type-registry.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-number.hpp"

namespace Nuvra::Script {

TypeKey* VariableReferenceObject::typeKey() {
    return typeKeyOf<VariableReferenceObject>();
}

VariableReferenceObject::VariableReferenceObject() {
    variableType = typeKey();
}

VariableReferenceObject* VariableReferenceObject::make(Variable* owner, Place place) {
    // The key is not written here: memoryPoolReset empties it between uses, and only newKey fills
    // it.
    VariableReferenceObject* reference = newPooled<VariableReferenceObject>();
    reference->owner = owner;
    reference->place = place;
    return reference;
}

VariableReferenceObject* VariableReferenceObject::newProperty(Variable* owner, Symbol symbol) {
    owner->operatorReferenceOwnProperty(symbol);
    VariableReferenceObject* reference = make(owner, Place::property);
    reference->symbolOrIndex = symbol;
    return reference;
}

VariableReferenceObject* VariableReferenceObject::newElement(Variable* owner, std::uint32_t index) {
    owner->operatorIndex(index);
    VariableReferenceObject* reference = make(owner, Place::element);
    reference->symbolOrIndex = index;
    return reference;
}

// A number held as a key never changes, so the element it names is kept by its index: no key to
// hold and no conversion on every use.
VariableReferenceObject* VariableReferenceObject::newKey(Variable* owner, Variable* key) {
    std::uint32_t index = 0;
    if (arrayAndIndex(owner, key, index) != nullptr) {
        return newElement(owner, index);
    }
    owner->operatorReferenceIndex(key);
    VariableReferenceObject* reference = make(owner, Place::key);
    reference->key = key;
    return reference;
}

TPointerX<Variable>& VariableReferenceObject::keySlot(Variable* owner, Variable* key) {
    std::uint32_t index = 0;
    // The same test as in newKey, and it has to stay the same: otherwise this look-up and a
    // reference made for the same owner and key could take different paths.
    if (VariableArray* array = arrayAndIndex(owner, key, index)) {
        return array->index(index);
    }
    return owner->operatorReferenceIndex(key);
}

TPointerX<Variable>& VariableReferenceObject::slot() {
    switch (place) {
    case Place::element:
        return owner->operatorIndex(symbolOrIndex);
    case Place::key:
        return owner->operatorReferenceIndex(key.get());
    case Place::property:
        // Leaves the switch for the return below, so that the function ends in a return whatever
        // place holds.
        break;
    }
    return owner->operatorReferenceOwnProperty(symbolOrIndex);
}

bool VariableReferenceObject::toBoolean() {
    return true;
}
String VariableReferenceObject::toString() {
    return String("ReferenceObject");
}
String VariableReferenceObject::getType() {
    return String("ReferenceObject");
}

} // namespace Nuvra::Script

/*
 * Steps through a holder's properties by asking its store for the next id each time; the key and
 * value iterators differ only in what they hand out, a symbol value or the slot's content.
 */
#include "script/runtime/value/object-iterator.hpp"

#include "script/runtime/value/variable-symbol.hpp"

namespace Nuvra::Script {

const PropertyStore::Entry* ObjectIteratorBase::step() {
    const PropertyStore& properties = source->properties;
    // `last` starts at 0, so `started` is what lets a first property with id 0 be visited.
    const PropertyStore::Entry* at = started ? properties.upperBound(last) : properties.begin();
    if (at == properties.end()) {
        return nullptr;
    }
    started = true;
    last = at->symbol;
    return at;
}

bool ObjectIteratorKey::next(TPointerX<Variable>& out) {
    const auto* property = step();
    if (property == nullptr) {
        return finish(out);
    }
    out = VariableSymbol::newVariable(property->symbol);
    return true;
}

bool ObjectIteratorValue::next(TPointerX<Variable>& out) {
    const auto* property = step();
    if (property == nullptr) {
        return finish(out);
    }
    out = property->slot.get();
    return true;
}

} // namespace Nuvra::Script

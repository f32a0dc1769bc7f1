#include "script/runtime/value/object-iterator.hpp"

#include "script/runtime/value/variable-symbol.hpp"

namespace Nuvra::Script {

const PropertyHolder::Properties::value_type* ObjectIteratorBase::step() {
    const PropertyHolder::Properties& properties = source->properties;
    const auto at = started ? properties.upper_bound(last) : properties.begin();
    if (at == properties.end()) {
        return nullptr;
    }
    started = true;
    last = at->first;
    return &*at;
}

bool ObjectIteratorKey::next(TPointerX<Variable>& out) {
    const auto* property = step();
    if (property == nullptr) {
        return finish(out);
    }
    out = VariableSymbol::newVariable(property->first);
    return true;
}

bool ObjectIteratorValue::next(TPointerX<Variable>& out) {
    const auto* property = step();
    if (property == nullptr) {
        return finish(out);
    }
    out = property->second.get();
    return true;
}

} // namespace Nuvra::Script

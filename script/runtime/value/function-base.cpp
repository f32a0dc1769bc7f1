/*
 * Keeps a function's "prototype" member apart from its other properties: reads and writes of it go
 * to the object in its Prototype holder, while other names are read from the own properties and
 * then along the chain that starts at the Function prototype.
 */
#include "script/runtime/value/function-base.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/script-context.hpp"

namespace Nuvra::Script {

bool FunctionBase::toBoolean() {
    return true;
}

TPointerX<Variable>& FunctionBase::operatorReferenceOwnProperty(Symbol symbol) {
    if (symbol != getContext().symbolPrototype) {
        return PropertyHolder::operatorReferenceOwnProperty(symbol);
    }
    if (prototype.isNull()) {
        // A template function has no holder yet; its "prototype" cannot be assigned.
        throw Zelo::Kor::Language::Error("operatorReferenceOwnProperty");
    }
    return prototype->prototype;
}

Variable* FunctionBase::operatorReference(Symbol symbol) {
    if (symbol == getContext().symbolPrototype) {
        Variable* object = prototypeObject(prototype);
        return object != nullptr ? object : getValueUndefined().get();
    }
    Variable* found = nullptr;
    if (findOwnProperty(symbol, found)) {
        return found;
    }
    return findPropertyInPrototypeChain(symbol, instancePrototype());
}

Variable* FunctionBase::instancePrototype() {
    return prototypeObject(getContext().prototypeFunction);
}

// Answers true even while the holder is null, so `out` can come back null.
bool FunctionBase::getOwnPrototype(Prototype*& out) {
    out = prototype.get();
    return true;
}

String FunctionBase::getType() {
    return String("Function");
}

} // namespace Nuvra::Script

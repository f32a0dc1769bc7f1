#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

// Shared holder of the object that instances inherit from: a function owns one, and every
// object it constructs points at it, so reassigning the function's `prototype` reaches them all.
class Prototype : public Object {
public:
    TPointerX<Variable> prototype;

    Prototype() { prototype.setOwner(this); }
    Prototype(const Prototype&) = delete;
    Prototype& operator=(const Prototype&) = delete;

    static Prototype* newPrototype();
};

// The object that a holder names, or null.
inline Variable* prototypeObject(const TPointerX<Prototype>& holder) {
    return holder.isNull() ? nullptr : holder->prototype.get();
}

} // namespace Nuvra::Script

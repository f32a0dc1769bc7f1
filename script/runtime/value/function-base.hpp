#pragma once

#include "script/runtime/value/property-holder.hpp"

namespace Nuvra::Script {

// What native and script functions share: they are objects whose "prototype" member is the
// object of their own Prototype holder, and they inherit from the Function prototype.
class FunctionBase : public PropertyHolder {
public:
    bool toBoolean() override;
    TPointerX<Variable>& operatorReferenceOwnProperty(Symbol symbol) override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    bool getOwnPrototype(Prototype*& out) override;
    String getType() override;
};

} // namespace Nuvra::Script

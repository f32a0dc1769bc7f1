#pragma once

#include "script/runtime/value/property-holder.hpp"
#include "script/runtime/value/variable-symbol.hpp"

namespace Nuvra::Script {

// The script object: properties by symbol and a holder to inherit through.
class VariableObject : public PropertyHolder {
public:
    static constexpr const char* guidText = "{1F81286F-F646-4DCD-B5B5-EEB61C2BFDC0}";
    static TypeKey* typeKey() { return typeKeyOf<VariableObject>(); }

    VariableObject();
    // An empty object that inherits from the object prototype until a holder is set.
    static VariableObject* newVariable();
    // Back to a new object's state when its pool takes it back: objects come and go by the
    // thousand, and a reset costs less than a destruction and a construction. A pooled class
    // derived from this one must reset its own members too.
    void memoryPoolReset() noexcept;

    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
};

// The own property slot of a plain object, found without a virtual call and first where the
// instruction whose member name is `name` found it last; null wherever the general rules must
// run (another value, a property it does not hold itself).
inline TPointerX<Variable>* plainOwnSlot(Variable* object, VariableSymbol* name) {
    return isVariable<VariableObject>(object)
               ? static_cast<VariableObject*>(object)->properties.find(name->value, name->memberHint)
               : nullptr;
}

// Calls the `toString` found along the chain of `value` when it is a function; else the
// fallback text.
String textThroughToString(Variable* value, Variable* found, const char* fallback);

} // namespace Nuvra::Script

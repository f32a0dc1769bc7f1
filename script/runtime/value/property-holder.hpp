#pragma once

#include "script/runtime/value/property-store.hpp"
#include "script/runtime/value/prototype.hpp"

namespace Nuvra::Script {

// Own properties by symbol id and the holder to inherit through: what objects and function
// values share.
class PropertyHolder : public Variable {
public:
    PropertyStore properties;
    TPointerX<Prototype> prototype;

    PropertyHolder();

    bool toBoolean() override;
    TPointerX<Variable>& operatorReferenceOwnProperty(Symbol symbol) override;
    // The same without the virtual call, the slot looked for first at `hint` (see
    // PropertyStore::find), for the member stores of plain objects.
    TPointerX<Variable>& ownPropertySlot(Symbol symbol, std::uint32_t& hint) {
        if (TPointerX<Variable>* slot = properties.find(symbol, hint)) {
            return *slot;
        }
        return madeOwnProperty(symbol);
    }
    bool findOwnProperty(Symbol symbol, Variable*& out) override;
    bool deleteIndex(Variable* index) override;
    bool deleteOwnProperty(Symbol symbol) override;
    using Variable::operatorIndex;
    Variable* operatorIndex(Variable* index) override;
    TPointerX<Variable>& operatorReferenceIndex(Variable* index) override;
    TPointer<Iterator> getIteratorKey() override;
    TPointer<Iterator> getIteratorValue() override;
    bool hasProperty(Variable* index) override;
    Variable* clone(SymbolList& symbols) override;

    // Property keys of every kind name a property by their text.
    static Symbol keySymbol(Variable* index);

protected:
    // A new slot of `symbol`, which the store does not hold yet, holding undefined.
    TPointerX<Variable>& madeOwnProperty(Symbol symbol);
    // Points the holder at a fresh Prototype whose object is a fresh empty object.
    void makeOwnPrototype();
};

bool isPropertyHolder(const Variable* value);

} // namespace Nuvra::Script

/*
 * Declares the script value that holds a single bool, created through newVariable and read through
 * the conversion overrides.
 */
#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

class VariableBoolean : public Variable {
public:
    static constexpr const char* guidText = "{382D25CC-26F8-45AF-B763-D28B2206CF07}";
    static TypeKey* typeKey() { return typeKeyOf<VariableBoolean>(); }

    // The initializer counts just for a newly constructed object. One reused from the pool keeps
    // its old value until newVariable writes it.
    bool value = false;

    VariableBoolean();
    // Holds nothing that needs dropping: its factory writes every field.
    void memoryPoolReset() {}
    static VariableBoolean* newVariable(bool value);

    bool toBoolean() override;
    double toNumber() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

// An interned name: the id of the thread's symbol table, read as its text.
class VariableSymbol : public Variable {
public:
    static constexpr const char* guidText = "{C3417ABA-592E-403B-8C3A-11E4EAF889C6}";
    static TypeKey* typeKey() { return typeKeyOf<VariableSymbol>(); }

    TPointer<Variable> lengthValue;
    Symbol value = 0;
    // As an instruction's member name: where the member was found last (see PropertyStore::find).
    std::uint32_t memberHint = 0;

    VariableSymbol();
    static VariableSymbol* newVariable(Symbol symbol);

    bool toBoolean() override;
    double toNumber() override;
    String toString() override;
    bool isString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

// True for a Symbol value naming "length", the one own member of texts and containers.
bool isLengthKey(Variable* index);

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/value/associative-key.hpp"
#include "script/runtime/value/element-array.hpp"
#include "script/runtime/value/variable.hpp"

#include <map>

namespace Nuvra::Script {

// An ordered map from any script value to a value, kept in insertion order: keys and values
// by position, and an index from each key to its position.
class VariableAssociativeArray : public Variable {
public:
    static constexpr const char* guidText = "{35EFC1B3-6F8B-4604-A31E-95CC449B48E1}";
    static TypeKey* typeKey() { return typeKeyOf<VariableAssociativeArray>(); }

    TPointer<Variable> lengthValue;
    ElementArray keys;
    ElementArray values;

    VariableAssociativeArray();
    static VariableAssociativeArray* newVariable();

    std::uint32_t count() const { return keys.length(); }
    // The value slot of a key, adding the entry (holding undefined) when it is missing.
    TPointerX<Variable>& entry(Variable* key);

    bool toBoolean() override;
    String toString() override;
    Variable* operatorReference(Symbol symbol) override;
    Variable* instancePrototype() override;
    bool deleteIndex(Variable* index) override;
    using Variable::operatorIndex;
    Variable* operatorIndex(Variable* index) override;
    TPointerX<Variable>& operatorReferenceIndex(Variable* index) override;
    TPointer<Iterator> getIteratorKey() override;
    TPointer<Iterator> getIteratorValue() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;

private:
    std::map<AssociativeKey, std::uint32_t> keyIndex;
};

} // namespace Nuvra::Script

#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

class VariableNull : public Variable {
public:
    static constexpr const char* guidText = "{BD1A147D-2E59-4583-9E4B-C815A3EF5543}";
    static TypeKey* typeKey() { return typeKeyOf<VariableNull>(); }

    VariableNull();
    // Holds nothing that needs dropping: its factory writes every field.
    void memoryPoolReset() {}
    static VariableNull* newVariable();

    double toNumber() override;
    String toString() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script

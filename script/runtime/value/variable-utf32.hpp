#pragma once

#include "script/runtime/value/variable-text.hpp"

namespace Nuvra::Script {

using Utf32String = TString<unsigned int>;

class VariableUtf32 : public TVariableText<unsigned int> {
public:
    static constexpr const char* guidText = "{75FBE2BD-2D2E-445E-957C-504D34A48B04}";
    static TypeKey* typeKey() { return typeKeyOf<VariableUtf32>(); }

    VariableUtf32();
    static VariableUtf32* newVariable(const Utf32String& text);

    String toString() override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

// Any value as UTF-32: texts converted from their own width, others from their text.
Utf32String toUtf32(Variable* value);

} // namespace Nuvra::Script

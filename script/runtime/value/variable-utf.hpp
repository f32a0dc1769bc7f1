#pragma once

#include "script/runtime/value/variable-text.hpp"

namespace Nuvra::Script {

// The UTF-16 and UTF-32 texts, alike but for their unit: `Self` gives its GUID (`guidText`)
// and its type name (`typeName`); its prototype and its way to UTF-8 go by its unit.
template <typename Self, typename Unit> class TVariableUtf : public TVariableText<Unit> {
public:
    static TypeKey* typeKey() { return typeKeyOf<Self>(); }
    static Self* newVariable(const TString<Unit>& text);

    String toString() override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;

protected:
    TVariableUtf() { this->variableType = typeKey(); }
};

using Utf16String = TString<unsigned short>;
using Utf32String = TString<unsigned int>;

class VariableUtf16 : public TVariableUtf<VariableUtf16, unsigned short> {
public:
    static constexpr const char* guidText = "{3B92E0C1-55D6-486B-8B6F-7759AEE35FB5}";
    static constexpr const char* typeName = "Utf16";
};

class VariableUtf32 : public TVariableUtf<VariableUtf32, unsigned int> {
public:
    static constexpr const char* guidText = "{75FBE2BD-2D2E-445E-957C-504D34A48B04}";
    static constexpr const char* typeName = "Utf32";
};

extern template class TVariableUtf<VariableUtf16, unsigned short>;
extern template class TVariableUtf<VariableUtf32, unsigned int>;

// Any value as UTF-16 or UTF-32: texts converted from their own width, others from their text.
Utf16String toUtf16(Variable* value);
Utf32String toUtf32(Variable* value);

} // namespace Nuvra::Script

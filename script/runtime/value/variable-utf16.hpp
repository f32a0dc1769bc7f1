#pragma once

#include "script/runtime/value/variable-text.hpp"

namespace Nuvra::Script {

using Utf16String = TString<unsigned short>;

class VariableUtf16 : public TVariableText<unsigned short> {
public:
    static constexpr const char* guidText = "{3B92E0C1-55D6-486B-8B6F-7759AEE35FB5}";
    static TypeKey* typeKey() { return typeKeyOf<VariableUtf16>(); }

    VariableUtf16();
    static VariableUtf16* newVariable(const Utf16String& text);

    String toString() override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

// Any value as UTF-16: texts converted from their own width, others from their text.
Utf16String toUtf16(Variable* value);

} // namespace Nuvra::Script

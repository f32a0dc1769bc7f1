/*
 * Declares the 8-bit text value, taking truth, number conversion, "length" and member lookup from
 * TVariableText and adding its own factories, prototype, type name and clone.
 */
#pragma once

#include "script/runtime/value/variable-text.hpp"

namespace Nuvra::Script {

// An 8-bit text; UTF-8 wherever it is converted.
class VariableString : public TVariableText<char> {
public:
    static constexpr const char* guidText = "{2CE1F6BC-552C-4EAF-943D-DC3A4D212221}";
    static TypeKey* typeKey() { return typeKeyOf<VariableString>(); }

    VariableString();
    static VariableString* newVariable(const String& text);
    static VariableString* newVariable(const char* text);

    String toString() override;
    Variable* instancePrototype() override;
    String getType() override;
    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script

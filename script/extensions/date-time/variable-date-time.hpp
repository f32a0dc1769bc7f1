#pragma once

#include "base/system/date-time.hpp"
#include "script/extensions/class-variable.hpp"

namespace Nuvra::Script::Extension::DateTime {

class DateTimeContext : public ClassContext {
public:
    static constexpr const char* className = "DateTime";
};

// A calendar date and time as a script value: eight 16-bit fields that the natives read and
// write one by one.
class VariableDateTime : public TClassVariable<DateTimeContext> {
public:
    static constexpr const char* guidText = "{18EC322A-3BE8-4107-8D89-65C24C7E1561}";
    static TypeKey* typeKey() { return typeKeyOf<VariableDateTime>(); }

    Zelo::Kor::System::DateTime dateTime;

    VariableDateTime();
    // The local time of the call, from the calling thread's pool, count 0.
    static VariableDateTime* newVariable();

    Variable* clone(SymbolList& symbols) override;
};

} // namespace Nuvra::Script::Extension::DateTime

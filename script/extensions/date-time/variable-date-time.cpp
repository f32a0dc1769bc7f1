#include "script/extensions/date-time/variable-date-time.hpp"

#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script::Extension::DateTime {

VariableDateTime::VariableDateTime() {
    variableType = typeKey();
}

// A pooled object holds the time it was built at: every hand-out reads the clock again.
VariableDateTime* VariableDateTime::newVariable() {
    VariableDateTime* value = newPooled<VariableDateTime>();
    Zelo::Kor::System::getLocalTime(value->dateTime.time);
    return value;
}

Variable* VariableDateTime::clone(SymbolList&) {
    VariableDateTime* copy = newPooled<VariableDateTime>();
    copy->dateTime.time = dateTime.time;
    return copy;
}

} // namespace Nuvra::Script::Extension::DateTime

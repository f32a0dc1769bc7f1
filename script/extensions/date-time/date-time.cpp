#include "script/extensions/date-time/date-time.hpp"

#include "script/extensions/date-time/variable-date-time.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"

#include <optional>

namespace Nuvra::Script::Extension::DateTime {

namespace {

using Zelo::Kor::System::SystemTime;
using Field = std::uint16_t SystemTime::*;

Zelo::Kor::System::DateTime& dateTimeOf(Variable* thisValue) {
    return requireClass<VariableDateTime>(thisValue)->dateTime;
}

TPointer<Variable> boolean(bool value) {
    return TPointer<Variable>(VariableBoolean::newVariable(value));
}

TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableDateTime::newVariable());
}

template <Field field> TPointer<Variable> get(VariableFunction*, Variable* thisValue, VariableArray*) {
    return TPointer<Variable>(VariableNumber::newVariable(dateTimeOf(thisValue).time.*field));
}

// Any whole number is stored by its low 16 bits, without a range check.
template <Field field>
TPointer<Variable> set(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::System::DateTime& dateTime = dateTimeOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    if (!accepted) {
        return boolean(false);
    }
    dateTime.time.*field = static_cast<std::uint16_t>(truncateSaturated(*accepted));
    return boolean(true);
}

// Fields that form no valid date and time (month 13, 31 April, hour 24) give undefined; dates
// before 1970 give negative counts.
TPointer<Variable> toUnixTime(VariableFunction*, Variable* thisValue, VariableArray*) {
    const std::optional<std::int64_t> seconds = dateTimeOf(thisValue).toUnixTime();
    if (!seconds) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableNumber::newVariable(static_cast<double>(*seconds)));
}

// False, with the fields unchanged, for a count whose date lies after the year 30827.
TPointer<Variable> fromUnixTime(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::System::DateTime& dateTime = dateTimeOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    return boolean(accepted && dateTime.fromUnixTime(truncateSaturated(*accepted)));
}

struct Binding {
    const char* signature;
    NativeProcedure procedure;
};

constexpr Binding bindings[] = {
    {"DateTime.prototype.getYear()", get<&SystemTime::year>},
    {"DateTime.prototype.getMonth()", get<&SystemTime::month>},
    {"DateTime.prototype.getDay()", get<&SystemTime::day>},
    {"DateTime.prototype.getDayOfWeek()", get<&SystemTime::dayOfWeek>},
    {"DateTime.prototype.getHour()", get<&SystemTime::hour>},
    {"DateTime.prototype.getMinute()", get<&SystemTime::minute>},
    {"DateTime.prototype.getSecond()", get<&SystemTime::second>},
    {"DateTime.prototype.getMilliseconds()", get<&SystemTime::milliseconds>},
    {"DateTime.prototype.setYear(x)", set<&SystemTime::year>},
    {"DateTime.prototype.setMonth(x)", set<&SystemTime::month>},
    {"DateTime.prototype.setDay(x)", set<&SystemTime::day>},
    {"DateTime.prototype.setDayOfWeek(x)", set<&SystemTime::dayOfWeek>},
    {"DateTime.prototype.setHour(x)", set<&SystemTime::hour>},
    {"DateTime.prototype.setMinute(x)", set<&SystemTime::minute>},
    {"DateTime.prototype.setSecond(x)", set<&SystemTime::second>},
    {"DateTime.prototype.setMilliseconds(x)", set<&SystemTime::milliseconds>},
    {"DateTime.prototype.toUnixTime()", toUnixTime},
    {"DateTime.prototype.fromUnixTime(x)", fromUnixTime},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "DateTime");
    initClassPrototype<DateTimeContext>(record, construct);
    for (const Binding& binding : bindings) {
        executive->setFunction(binding.signature, binding.procedure);
    }
}

} // namespace Nuvra::Script::Extension::DateTime

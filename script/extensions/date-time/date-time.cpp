/*
 * Gives scripts a date and time object whose fields are read and written one at a time. One getter
 * template and one setter template serve all eight fields, each instantiated with a pointer to the
 * member it handles. The setters do not look at the other fields, so an object may pass through
 * impossible dates while it is being changed. Only the conversion to seconds judges the fields
 * together.
 */
#include "script/extensions/date-time/date-time.hpp"

#include "script/extensions/date-time/variable-date-time.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"

#include <optional>

namespace Nuvra::Script::Extension::DateTime {

namespace {

using Zelo::Kor::System::SystemTime;
using Field = std::uint16_t SystemTime::*;

// Returns a reference into the script value itself, so what the setters write stays in the object.
// A this of another class raises "invalid parameter" before any field is touched.
Zelo::Kor::System::DateTime& dateTimeOf(Variable* thisValue) {
    return requireClass<VariableDateTime>(thisValue)->dateTime;
}

// Arguments are ignored: a new object starts at the local time of the call.
TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableDateTime::newVariable());
}

// The member pointer is a template argument, not a parameter, so each instantiation has the plain
// native signature that the binding table needs.
template <Field field> TPointer<Variable> get(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(dateTimeOf(thisValue).time.*field);
}

// Any whole number is stored by its low 16 bits, without a range check.
template <Field field>
TPointer<Variable> set(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::System::DateTime& dateTime = dateTimeOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    // A negative number, -0, NaN or an infinity leaves the field as it was and gives false.
    if (!accepted) {
        return booleanResult(false);
    }
    // The cast wraps instead of clamping: 12.9 is stored as 12, 65536 as 0 and 65537 as 1.
    dateTime.time.*field = static_cast<std::uint16_t>(truncateSaturated(*accepted));
    return booleanResult(true);
}

// Fields that form no valid date and time (month 13, 31 April, hour 24) give undefined; dates
// before 1970 give negative counts.
TPointer<Variable> toUnixTime(VariableFunction*, Variable* thisValue, VariableArray*) {
    // The optional keeps failure apart from a count of 0, which is a valid result.
    const std::optional<std::int64_t> seconds = dateTimeOf(thisValue).toUnixTime();
    if (!seconds) {
        return undefinedResult();
    }
    return numberResult(static_cast<double>(*seconds));
}

// False, with the fields unchanged, for a count whose date lies after the year 30827.
TPointer<Variable> fromUnixTime(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Zelo::Kor::System::DateTime& dateTime = dateTimeOf(thisValue);
    const std::optional<double> accepted = acceptedNumber(argument(arguments, 0));
    // The && keeps a refused argument from reaching the conversion. Negative counts are refused
    // this way, so a negative result of toUnixTime cannot be passed back in.
    return booleanResult(accepted && dateTime.fromUnixTime(truncateSaturated(*accepted)));
}

// The day of the week is a field like the others here: setting the year, month or day does not
// update it.
constexpr NativeBinding natives[] = {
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
    // The class is defined before the natives are bound, as their signatures name members of its
    // prototype.
    initClassPrototype<DateTimeContext>(record, DateTimeContext::className, construct);
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::DateTime

/*
 * Converts between calendar fields, file time and Unix milliseconds. Both directions go through a
 * day number relative to 1970-01-01: daysFromCivil and civilFromDays are inverses of each other,
 * and firstDay moves that number to the 1601 origin of file time. The time of day is handled
 * separately as milliseconds. The current time comes from the system clock as local fields, which
 * toUnixMilliseconds can turn into one number.
 */
#include "base/system/system-time.hpp"

#include <ctime>

namespace Zelo::Kor::System {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

// 2000 is a leap year, 1900 is not.
bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; isValid tests it before calling.
int daysInMonth(std::int64_t year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date, counted in 400-year eras of 146097 days
// that begin on 1 March, so the leap day falls at the end of each shifted year.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // January and February count to the year before, so 1970-01-01 is handled as part of 1969.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are moved down first: year -1 gives era
    // -1 and year 399 of that era.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t yearOfEra = year - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m:
    // January is 10 and gives 306.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the era is 4 and the day of the era 135080; 4 * 146097 + 135080 - 719468 is
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. On the era's last day, 146096, this gives
    // 145999 / 365 = 399; without the final term it would give 400, a year outside the era.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the month formula above: day 306 gives 1532 / 153 = 10, which is January.
    std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// This is -134774, as 1601 lies before 1970.
const std::int64_t firstDay = daysFromCivil(systemTimeFirstYear, 1, 1);

bool isValid(const SystemTime& time) {
    return time.year >= systemTimeFirstYear && time.year <= systemTimeLastYear && time.month >= 1 &&
           time.month <= 12 && time.day >= 1 && time.day <= daysInMonth(time.year, time.month) &&
           time.hour < 24 && time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
}

std::int64_t millisecondsOfDay(const SystemTime& time) {
    // The factor is 64 bits wide because toUnixMilliseconds passes fields unchecked: 65535 hours
    // in milliseconds would overflow an int.
    return ((time.hour * 60 + time.minute) * 60 + time.second) * static_cast<std::int64_t>(1000) +
           time.milliseconds;
}

} // namespace

bool systemTimeToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
    if (!isValid(time)) {
        return false;
    }
    std::int64_t days = daysFromCivil(time.year, time.month, time.day) - firstDay;
    std::int64_t milliseconds = days * secondsPerDay * 1000 + millisecondsOfDay(time);
    // A millisecond is 10000 units of 100 ns. The value cannot be negative, as isValid refuses
    // years before 1601. 1970-01-01 gives fileTimeUnixEpoch.
    fileTime = static_cast<std::uint64_t>(milliseconds) * 10000;
    return true;
}

bool fileTimeToSystemTime(std::uint64_t fileTime, SystemTime& time) {
    // Parts of a millisecond are dropped, so converting there and back can lose up to 9999 units.
    std::uint64_t milliseconds = fileTime / 10000;
    std::int64_t days = static_cast<std::int64_t>(milliseconds / (secondsPerDay * 1000));
    std::int64_t year;
    int month, day;
    civilFromDays(days + firstDay, year, month, day);
    // Tested before the first field is written, which keeps the caller's record unchanged on
    // failure.
    if (year > systemTimeLastYear) {
        return false;
    }
    // For example, 45296789 is split into 12:34:56.789.
    std::uint64_t ofDay = milliseconds % (secondsPerDay * 1000);
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    // 1601-01-01 was a Monday.
    time.dayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);
    time.hour = static_cast<std::uint16_t>(ofDay / 3600000);
    time.minute = static_cast<std::uint16_t>(ofDay / 60000 % 60);
    time.second = static_cast<std::uint16_t>(ofDay / 1000 % 60);
    time.milliseconds = static_cast<std::uint16_t>(ofDay % 1000);
    return true;
}

void getLocalTime(SystemTime& time) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // std::tm counts years from 1900 and months from 0.
    time.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    time.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    time.day = static_cast<std::uint16_t>(local.tm_mday);
    time.hour = static_cast<std::uint16_t>(local.tm_hour);
    time.minute = static_cast<std::uint16_t>(local.tm_min);
    // A leap second reads as the last ordinary second, as the calendar record has no 60.
    time.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    // Taken from the same clock reading as the seconds, so the two belong together.
    time.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}

std::int64_t toUnixMilliseconds(const SystemTime& time) {
    // Fields are not validated here, and dates before 1970 give negative results.
    return daysFromCivil(time.year, time.month, time.day) * secondsPerDay * 1000 + millisecondsOfDay(time);
}

std::uint64_t localTimeMilliseconds() {
    SystemTime now;
    getLocalTime(now);
    // The result differs from true Unix time by the zone's offset: at UTC+2 it is 7200000 ms
    // ahead.
    return static_cast<std::uint64_t>(toUnixMilliseconds(now));
}

} // namespace Zelo::Kor::System

#pragma once

#include <cstdint>

namespace Zelo::Kor::System {

// A calendar date and time in the field order of the Windows SYSTEMTIME record, which the
// script natives read and write field by field.
struct SystemTime {
    std::uint16_t year;
    std::uint16_t month;     // 1 to 12
    std::uint16_t dayOfWeek; // 0 = Sunday
    std::uint16_t day;       // 1 to 31
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

// File time counts 100 ns units from 1601-01-01 00:00 of the proleptic Gregorian calendar.
inline constexpr std::uint64_t fileTimeUnixEpoch = 116444736000000000ull;
inline constexpr std::uint64_t fileTimeUnitsPerSecond = 10000000ull;
inline constexpr std::uint16_t systemTimeFirstYear = 1601;
inline constexpr std::uint16_t systemTimeLastYear = 30827;

// False when the fields do not form a valid date and time (month 13, 31 April, hour 24,
// milliseconds 1000, a year outside 1601 to 30827); the day of week takes no part.
bool systemTimeToFileTime(const SystemTime& time, std::uint64_t& fileTime);

// Sets all eight fields; false (fields unchanged) when the date lies after the year 30827.
bool fileTimeToSystemTime(std::uint64_t fileTime, SystemTime& time);

// The local wall-clock time with milliseconds.
void getLocalTime(SystemTime& time);

// Milliseconds from 1970-01-01 00:00 to the given fields, taken as if they were universal time.
std::int64_t toUnixMilliseconds(const SystemTime& time);

// The current local wall-clock time in milliseconds since 1970 (no time-zone conversion).
std::uint64_t localTimeMilliseconds();

} // namespace Zelo::Kor::System

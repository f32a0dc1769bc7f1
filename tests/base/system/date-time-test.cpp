/*
 * Checks calendar conversions in both directions: SystemTime fields to and from file time, a count
 * from 1601, and DateTime to and from seconds since 1970. Fixed tables cover the limits, leap
 * years and values past 32 bits, and random runs compare the results with the C++ chrono calendar
 * over the supported years. Refused input must leave the destination as it was. Clock tests work
 * in local time, so their seconds carry the zone offset and are not UTC.
 */
#include "base/system/date-time.hpp"
#include "base/system/system-time.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <random>

using namespace Zelo::Kor::System;
namespace chrono = std::chrono;

namespace {

// Leaves dayOfWeek at zero whatever the date, so the conversions that accept these values cannot
// depend on a correct weekday.
SystemTime makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int milliseconds = 0) {
    SystemTime time{};
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    time.second = static_cast<std::uint16_t>(second);
    time.milliseconds = static_cast<std::uint16_t>(milliseconds);
    return time;
}

// Both counts are made signed before the subtraction, because a date before 1970 would wrap around
// in unsigned arithmetic. File time 0, the start of 1601, gives -11644473600. The division drops
// any part of a second.
std::int64_t secondsSince1970(std::uint64_t fileTime) {
    return static_cast<std::int64_t>(fileTime / fileTimeUnitsPerSecond) -
           static_cast<std::int64_t>(fileTimeUnixEpoch / fileTimeUnitsPerSecond);
}

} // namespace

// Valid years run from 1601 to 30827, and each rejected row breaks a single rule. 1900 has no 29
// February because it divides by 100 but not by 400; 2000 divides by both and has one. Second 60
// is refused, so leap seconds cannot be expressed.
TEST(SystemTime, ValidityRules) {
    struct Case {
        SystemTime time;
        bool valid;
    } cases[] = {
        {makeTime(1601, 1, 1), true},
        {makeTime(1600, 12, 31, 23, 59, 59, 999), false},
        {makeTime(30827, 12, 31, 23, 59, 59, 999), true},
        {makeTime(30828, 1, 1), false},
        {makeTime(2024, 13, 1), false},
        {makeTime(2024, 0, 1), false},
        {makeTime(2024, 4, 31), false},
        {makeTime(2024, 4, 30), true},
        {makeTime(2024, 1, 0), false},
        {makeTime(2024, 2, 29), true},
        {makeTime(2023, 2, 29), false},
        {makeTime(1900, 2, 29), false},
        {makeTime(2000, 2, 29), true},
        {makeTime(2024, 1, 1, 24), false},
        {makeTime(2024, 1, 1, 23, 60), false},
        {makeTime(2024, 1, 1, 23, 59, 60), false},
        {makeTime(2024, 1, 1, 23, 59, 59, 1000), false},
    };
    for (const auto& c : cases) {
        std::uint64_t fileTime = 12345;
        EXPECT_EQ(systemTimeToFileTime(c.time, fileTime), c.valid)
            << c.time.year << "-" << c.time.month << "-" << c.time.day << " " << c.time.hour << ":"
            << c.time.minute << ":" << c.time.second << "." << c.time.milliseconds;
    }
}

TEST(SystemTime, FixedPoints) {
    // Starts at 1 so that the expected 0 can only come from the conversion writing it.
    std::uint64_t fileTime = 1;
    ASSERT_TRUE(systemTimeToFileTime(makeTime(1601, 1, 1), fileTime));
    EXPECT_EQ(fileTime, 0u);
    ASSERT_TRUE(systemTimeToFileTime(makeTime(1970, 1, 1), fileTime));
    EXPECT_EQ(fileTime, fileTimeUnixEpoch);

    SystemTime time{};
    // 12345678 units are 1.2345678 seconds: second 1, millisecond 234, and the rest is cut off.
    ASSERT_TRUE(fileTimeToSystemTime(fileTimeUnixEpoch + 12345678, time));
    EXPECT_EQ(time.year, 1970);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 1);
    EXPECT_EQ(time.dayOfWeek, 4); // Thursday
    EXPECT_EQ(time.second, 1);
    EXPECT_EQ(time.milliseconds, 234);

    // The largest 64-bit count lies far beyond the year 30827, and the refusal must not touch the
    // fields already there.
    SystemTime untouched = makeTime(2000, 1, 2);
    EXPECT_FALSE(fileTimeToSystemTime(~std::uint64_t(0), untouched));
    EXPECT_EQ(untouched.year, 2000);
    EXPECT_EQ(untouched.day, 2);

    // One day is 86400000 ms, and 1 s and 250 ms more give 86401250. Half a second before 1970 is
    // -500, so the sign and the milliseconds both survive.
    EXPECT_EQ(toUnixMilliseconds(makeTime(1970, 1, 2, 0, 0, 1, 250)), 86401250);
    EXPECT_EQ(toUnixMilliseconds(makeTime(1969, 12, 31, 23, 59, 59, 500)), -500);
}

// Both directions against the C++ calendar over random dates of the whole supported range.
TEST(SystemTime, RandomDatesAgainstChrono) {
    // The fixed seed yields the same dates on every run, so a failure can be repeated.
    std::mt19937 random(2026);
    for (int i = 0; i < 20000; ++i) {
        // The added 1 brings the last year into the range of the remainder.
        int year =
            systemTimeFirstYear + static_cast<int>(random() % (systemTimeLastYear - systemTimeFirstYear + 1));
        auto month = chrono::month(1 + random() % 12);
        // Taking the month's real last day, leap years included, keeps every random date valid.
        auto last = chrono::year_month_day_last(chrono::year(year), chrono::month_day_last(month));
        unsigned day = 1 + random() % static_cast<unsigned>(last.day());
        chrono::year_month_day date(chrono::year(year), month, chrono::day(day));
        int second = static_cast<int>(random() % 86400);
        // Splits a second of the day into clock fields: 86399 becomes 23, 59 and 59.
        SystemTime time = makeTime(year, static_cast<unsigned>(month), static_cast<int>(day), second / 3600,
                                   second / 60 % 60, second % 60, static_cast<int>(random() % 1000));

        // The day count is negative before 1970, and adding the second of the day still gives the
        // right moment.
        std::int64_t expected = chrono::sys_days(date).time_since_epoch().count() * 86400 + second;
        std::uint64_t fileTime = 0;
        ASSERT_TRUE(systemTimeToFileTime(time, fileTime)) << year;
        // Compares whole seconds only; the milliseconds are covered by the way back below.
        ASSERT_EQ(secondsSince1970(fileTime), expected) << year << "-" << time.month << "-" << day;

        SystemTime back{};
        ASSERT_TRUE(fileTimeToSystemTime(fileTime, back));
        EXPECT_EQ(back.year, time.year);
        EXPECT_EQ(back.month, time.month);
        EXPECT_EQ(back.day, time.day);
        EXPECT_EQ(back.hour, time.hour);
        EXPECT_EQ(back.minute, time.minute);
        EXPECT_EQ(back.second, time.second);
        EXPECT_EQ(back.milliseconds, time.milliseconds);
        // Both sides number the weekdays from Sunday as 0.
        ASSERT_EQ(back.dayOfWeek, chrono::weekday(chrono::sys_days(date)).c_encoding());
    }
}

TEST(SystemTime, LocalClockIsTheWallClock) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the zone's distance from UTC in seconds, so the sum is the local wall clock
    // read as if it were UTC. The tolerance of 5 seconds absorbs the time between the two clock
    // readings.
    std::int64_t expected = (static_cast<std::int64_t>(now) + local.tm_gmtoff) * 1000;
    std::int64_t measured = static_cast<std::int64_t>(localTimeMilliseconds());
    EXPECT_LT(std::abs(measured - expected), 5000);

    SystemTime time{};
    getLocalTime(time);
    std::uint64_t fileTime = 0;
    EXPECT_TRUE(systemTimeToFileTime(time, fileTime));
}

using Zelo::Kor::System::DateTime;

TEST(DateTime, ConstructedWithTheLocalTime) {
    DateTime now;
    EXPECT_GE(now.time.month, 1);
    EXPECT_LE(now.time.month, 12);
    EXPECT_LE(now.time.dayOfWeek, 6);
    auto seconds = now.toUnixTime();
    ASSERT_TRUE(seconds.has_value());
    // The fields hold local time, so toUnixTime() returns local seconds here and is compared with
    // the local clock, not with std::time.
    EXPECT_LT(std::abs(*seconds * 1000 - static_cast<std::int64_t>(localTimeMilliseconds())), 5000);
}

// 2147483648 is one past the signed 32-bit limit. 4294967301 is 2^32 + 5, which would come out as
// five seconds past midnight in 1970 if it were cut to 32 bits. -11644473600 is the first second
// of 1601, the lowest value accepted.
TEST(DateTime, UnixTimeBothWays) {
    struct Case {
        std::int64_t seconds;
        int year, month, day, hour, minute, second, dayOfWeek;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {-86400, 1969, 12, 31, 0, 0, 0, 3},
        {-1, 1969, 12, 31, 23, 59, 59, 3},
        {86400, 1970, 1, 2, 0, 0, 0, 5},
        {2147483648, 2038, 1, 19, 3, 14, 8, 2},
        {4294967301, 2106, 2, 7, 6, 28, 21, 0},
        {-11644473600, 1601, 1, 1, 0, 0, 0, 1},
        {-2208988800, 1900, 1, 1, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        DateTime value;
        ASSERT_TRUE(value.fromUnixTime(c.seconds)) << c.seconds;
        EXPECT_EQ(value.time.year, c.year) << c.seconds;
        EXPECT_EQ(value.time.month, c.month) << c.seconds;
        EXPECT_EQ(value.time.day, c.day) << c.seconds;
        EXPECT_EQ(value.time.hour, c.hour) << c.seconds;
        EXPECT_EQ(value.time.minute, c.minute) << c.seconds;
        EXPECT_EQ(value.time.second, c.second) << c.seconds;
        // The constructor filled in the current time, so the milliseconds have to be reset, not
        // left over.
        EXPECT_EQ(value.time.milliseconds, 0) << c.seconds;
        EXPECT_EQ(value.time.dayOfWeek, c.dayOfWeek) << c.seconds;
        EXPECT_EQ(value.toUnixTime(), c.seconds);
    }
}

TEST(DateTime, OutOfRangeAndInvalidFields) {
    DateTime value;
    ASSERT_TRUE(value.fromUnixTime(1000));
    // One second before 1601. The two extremes after it would overflow if they were scaled to file
    // time units before a range check.
    EXPECT_FALSE(value.fromUnixTime(-11644473601));
    EXPECT_FALSE(value.fromUnixTime(INT64_MAX));
    EXPECT_FALSE(value.fromUnixTime(INT64_MIN));
    EXPECT_EQ(value.toUnixTime(), 1000); // unchanged by the refusals

    value.time.milliseconds = 999;
    EXPECT_EQ(value.toUnixTime(), 1000);
    // 1 January 1970 was a Thursday, 4; the wrong weekday is ignored because the date alone
    // decides.
    value.time.dayOfWeek = 6;
    EXPECT_EQ(value.toUnixTime(), 1000);
    value.time.month = 13;
    EXPECT_FALSE(value.toUnixTime().has_value());
    // April makes day 31 the only fault; day 30 then repairs it, so hour 24 is tested alone.
    value.time.month = 4;
    value.time.day = 31;
    EXPECT_FALSE(value.toUnixTime().has_value());
    value.time.day = 30;
    value.time.hour = 24;
    EXPECT_FALSE(value.toUnixTime().has_value());

    // A pre-1970 time with milliseconds rounds toward the past, like the calendar does.
    value.time = makeTime(1969, 12, 31, 23, 59, 59, 500);
    // The exact value is -0.5 seconds; cutting toward zero would give 0, the wrong second.
    EXPECT_EQ(value.toUnixTime(), -1);
}

// Seconds since 1970 against the C++ calendar, both directions, over the whole range.
TEST(DateTime, RandomSecondsAgainstChrono) {
    // The range holds over 900 billion seconds, more than a 32-bit generator can reach in one
    // draw.
    std::mt19937_64 random(99);
    const std::int64_t first = -11644473600;
    // Midnight of the last supported day plus 86399 gives its final second.
    const std::int64_t last =
        chrono::sys_days(chrono::year(30827) / 12 / 31).time_since_epoch().count() * 86400 + 86399;
    for (int i = 0; i < 20000; ++i) {
        std::int64_t seconds =
            first + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(last - first + 1));
        chrono::sys_seconds point{chrono::seconds(seconds)};
        // floor goes to the earlier midnight for negative times as well, so the clock part is
        // never negative: -1 is the day before 1970 plus 86399 seconds.
        auto day = chrono::floor<chrono::days>(point);
        chrono::year_month_day date(day);
        chrono::hh_mm_ss clock(point - day);
        DateTime value;
        ASSERT_TRUE(value.fromUnixTime(seconds)) << seconds;
        ASSERT_EQ(value.time.year, static_cast<int>(date.year())) << seconds;
        ASSERT_EQ(value.time.month, static_cast<unsigned>(date.month())) << seconds;
        ASSERT_EQ(value.time.day, static_cast<unsigned>(date.day())) << seconds;
        ASSERT_EQ(value.time.hour, clock.hours().count()) << seconds;
        ASSERT_EQ(value.time.minute, clock.minutes().count()) << seconds;
        ASSERT_EQ(value.time.second, clock.seconds().count()) << seconds;
        ASSERT_EQ(value.time.dayOfWeek, chrono::weekday(day).c_encoding()) << seconds;
        ASSERT_EQ(value.toUnixTime(), seconds);
    }
    DateTime value;
    // Random draws are unlikely to hit the upper limit, so both of its sides are tested directly.
    EXPECT_TRUE(value.fromUnixTime(last));
    EXPECT_FALSE(value.fromUnixTime(last + 1));
}

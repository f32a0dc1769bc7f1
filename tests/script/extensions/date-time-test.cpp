/*
 * Compares the script `DateTime` object with the C++ standard library's calendar in both
 * directions: seconds to fields and fields to seconds. Each test draws random counts, lets civil()
 * work out the fields, and builds one script that handles all counts in a loop. The script returns
 * a single string with an entry per count, closed by '|', which is compared with a string built
 * the same way in C++.
 */
#include "tests/script/extensions/extension-fixture.hpp"

#include <chrono>
#include <random>
#include <string>

namespace DateTimeTest {
namespace {

using namespace LibraryTest;
using namespace std::chrono;

// Year, month, day, hour, minute, second and day of week of a count of seconds since 1970, by
// the standard library's civil calendar.
std::vector<long long> civil(std::int64_t count) {
    const sys_seconds time{seconds{count}};
    // floor rounds towards the past, which counts before 1970 need. Count -1 gives the day
    // 1969-12-31 and leaves 86399 seconds, 23:59:59; rounding towards zero would give 1970-01-01
    // and a negative time.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    // The day of week counts from Sunday as 0, so count 0, a Thursday, ends in 4.
    return {int(date.year()),        unsigned(date.month()),  unsigned(date.day()),     clock.hours().count(),
            clock.minutes().count(), clock.seconds().count(), weekday(day).c_encoding()};
}

std::vector<std::int64_t> randomCounts(std::int64_t first, std::int64_t last) {
    // The fixed seed makes a failure repeatable. Both bounds of the distribution are included.
    std::mt19937_64 engine(1601);
    std::uniform_int_distribution<std::int64_t> count(first, last);
    std::vector<std::int64_t> counts;
    for (int i = 0; i < 1000; ++i) {
        counts.push_back(count(engine));
    }
    return counts;
}

std::string arrayLiteral(const std::vector<std::int64_t>& counts) {
    std::string text = "[";
    for (const std::int64_t count : counts) {
        // The comma after the last count must not make another element, or the script's loop would
        // run once too often.
        text += std::to_string(count) + ",";
    }
    return text + "]";
}

// Expects a script variable `d`. Numbers are joined without leading zeros, matching what
// std::to_string writes on the C++ side.
const std::string fieldsText =
    "d.getYear() + '-' + d.getMonth() + '-' + d.getDay() + ' ' + d.getHour() + ':' + "
    "d.getMinute() + ':' + d.getSecond() + ' ' + d.getDayOfWeek()";

// Every count up to the last second of the year 30827 gives the civil date and time, and
// converts back to itself.
TEST(DateTimeExtension, FromUnixTimeFollowsTheCivilCalendar) {
    const std::vector<std::int64_t> counts = randomCounts(0, 910670515199);
    std::string expected;
    for (const std::int64_t count : counts) {
        const std::vector<long long> f = civil(count);
        expected += std::to_string(f[0]) + "-" + std::to_string(f[1]) + "-" + std::to_string(f[2]) + " " +
                    std::to_string(f[3]) + ":" + std::to_string(f[4]) + ":" + std::to_string(f[5]) + " " +
                    std::to_string(f[6]) + " " + std::to_string(count) + "|";
    }
    ExtensionTest::withExtension("DateTime", [&] {
        EXPECT_EQ(evaluate("(function() { var d = new DateTime(); var s = ''; for (var n of " +
                           arrayLiteral(counts) + ") { d.fromUnixTime(n); s += " + fieldsText +
                           " + ' ' + Convert.numberFormat(d.toUnixTime(), 0) + '|'; } return s; })()"),
                  expected);
    });
}

// Fields set one by one from 1601 on give the count the civil calendar gives, negative before 1970.
TEST(DateTimeExtension, ToUnixTimeFollowsTheCivilCalendar) {
    // Roughly three quarters of this range lies before 1970, so negative counts are well covered.
    const std::vector<std::int64_t> counts = randomCounts(-11644473600, 4102444800);
    std::string setters;
    std::string expected;
    for (const std::int64_t count : counts) {
        const std::vector<long long> f = civil(count);
        setters += "[" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) +
                   "," + std::to_string(f[3]) + "," + std::to_string(f[4]) + "," + std::to_string(f[5]) +
                   "],";
        expected += std::to_string(count) + "|";
    }
    ExtensionTest::withExtension("DateTime", [&] {
        // One object serves all rows, so between two setters it can hold a date that does not
        // exist, such as 31 February when a row in February follows a 31 January. The setters must
        // leave the other fields alone until the row is complete. The 999 milliseconds stay set
        // throughout and must not change the whole seconds, whether the count is positive or
        // negative.
        EXPECT_EQ(
            evaluate(
                "(function() { var d = new DateTime(); d.setMilliseconds(999); var s = ''; for (var f of [" +
                setters +
                "]) { d.setYear(f[0]); d.setMonth(f[1]); d.setDay(f[2]); d.setHour(f[3]); d.setMinute(f[4]);"
                " d.setSecond(f[5]); s += Convert.numberFormat(d.toUnixTime(), 0) + '|'; } return s; })()"),
            expected);
    });
}

} // namespace
} // namespace DateTimeTest

/*
 * Converts between calendar fields and seconds since 1970 by way of file times, which count 100 ns
 * units from 1601.
 */
#include "base/system/date-time.hpp"

namespace Zelo::Kor::System {

namespace {

constexpr std::int64_t unixEpochSeconds =
    static_cast<std::int64_t>(fileTimeUnixEpoch / fileTimeUnitsPerSecond);
// File times whose seconds still fit a signed 64-bit count of 100 ns units.
constexpr std::int64_t largestFileTimeSeconds = INT64_MAX / static_cast<std::int64_t>(fileTimeUnitsPerSecond);

} // namespace

DateTime::DateTime() {
    getLocalTime(time);
}

bool DateTime::fromUnixTime(std::int64_t seconds) {
    // Checked before the arithmetic, so neither the sum nor the product can overflow; the earliest
    // accepted second becomes file time 0.
    if (seconds < -unixEpochSeconds || seconds > largestFileTimeSeconds - unixEpochSeconds) {
        return false;
    }
    std::uint64_t fileTime = static_cast<std::uint64_t>(seconds + unixEpochSeconds) * fileTimeUnitsPerSecond;
    return fileTimeToSystemTime(fileTime, time);
}

std::optional<std::int64_t> DateTime::toUnixTime() const {
    std::uint64_t fileTime;
    if (!systemTimeToFileTime(time, fileTime)) {
        return std::nullopt;
    }
    // Dividing before subtracting the epoch rounds toward the past: half a second before 1970
    // gives -1, not 0.
    return static_cast<std::int64_t>(fileTime / fileTimeUnitsPerSecond) - unixEpochSeconds;
}

} // namespace Zelo::Kor::System

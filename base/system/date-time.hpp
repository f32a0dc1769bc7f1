#pragma once

#include "base/memory/managed-object.hpp"
#include "base/system/system-time.hpp"

#include <cstdint>
#include <optional>

namespace Zelo::Kor::System {

// A calendar date and time on the local wall clock. Seconds since 1970 count the fields as if
// they were universal time, signed, over the whole range 1601 to 30827.
class DateTime : public ManagedMemory::Object {
public:
    // The current local time.
    DateTime();

    // Sets every field, the day of week computed and the milliseconds 0; false, with the fields
    // unchanged, when the date falls outside the years 1601 to 30827.
    bool fromUnixTime(std::int64_t seconds);
    // Whole seconds from 1970 to the held fields (milliseconds dropped, rounding toward the
    // past); empty when the fields form no valid date and time.
    std::optional<std::int64_t> toUnixTime() const;

    // Read and written field by field by the script natives.
    SystemTime time;
};

} // namespace Zelo::Kor::System

#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>
#include <string>

namespace Nuvra::Script {

// The place of a key in an associative array's index: a total order, so no key is lost or
// doubled. Numbers come first by value; a text that is the exact text of a number (1 for
// "1") counts as that number, so 1, "1" and true are one key, and null and 0 are another;
// other texts follow in byte order. A key without a number or a text (undefined, objects,
// NaN) equals nothing: it gets a place of its own after all others.
struct AssociativeKey {
    enum Tier : std::uint8_t { number, text, unique };

    Tier tier = number;
    double value = 0;
    std::string bytes;
    std::uint64_t sequence = 0;

    // `nextUnique` numbers the keys that equal nothing.
    static AssociativeKey of(Variable* key, std::uint64_t& nextUnique);

    friend bool operator<(const AssociativeKey& left, const AssociativeKey& right);
};

} // namespace Nuvra::Script

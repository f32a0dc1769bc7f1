#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstdint>
#include <string>

namespace Nuvra::Script {

// The place of a key in an associative array's index: a total order, so no key is lost or
// doubled. Numbers come first by value; a text that is the exact text of a number (1 for
// "1") counts as that number, so 1, "1" and true are one key, and null and 0 are another;
// other texts follow in byte order. Of the keys without a number or a text, NaN is one key,
// undefined another, and any other value (an object, a function) is a key by its identity:
// the array holds it while the entry lives, so its address names no other value meanwhile.
struct AssociativeKey {
    enum Tier : std::uint8_t { number, text, notANumber, undefined, identity };

    Tier tier = number;
    double value = 0;
    std::string bytes;
    const Variable* object = nullptr;

    static AssociativeKey of(Variable* key);

    friend bool operator<(const AssociativeKey& left, const AssociativeKey& right);
};

} // namespace Nuvra::Script

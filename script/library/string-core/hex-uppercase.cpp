/*
 * Turns each unit of a text into upper-case hexadecimal, with no separator between units.
 */
#include "script/library/string-core/hex-uppercase.hpp"

#include <type_traits>

namespace Nuvra::Script::StringCore {

namespace {

// Adds a digit pair for each further non-zero byte: 0x41 takes 2 digits, 0x1F600 takes 6.
unsigned digitsFor(std::uint32_t unit) {
    unsigned digits = 2;
    for (std::uint32_t rest = unit >> 8; rest != 0; rest >>= 8) {
        digits += 2;
    }
    return digits;
}

} // namespace

template <typename T> TString<T> toHexUppercase(const TString<T>& text) {
    const std::uint32_t length = text.length();
    const T* units = text.data();
    TString<T> result;
    // The 64-bit product cannot wrap for long texts. It counts two digits per unit, so wide units
    // may need more room.
    result.reserveAppend(std::uint64_t{length} * 2);
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t unit = static_cast<std::make_unsigned_t<T>>(units[i]);
        appendHexUppercase(result, unit, digitsFor(unit));
    }
    return result;
}

template TString<char> toHexUppercase(const TString<char>&);
template TString<unsigned short> toHexUppercase(const TString<unsigned short>&);
template TString<unsigned int> toHexUppercase(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

#pragma once

#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::TString;

// Appends the low `digits` nibbles of value as upper-case hexadecimal, the highest first.
template <typename T> void appendHexUppercase(TString<T>& destination, std::uint32_t value, unsigned digits) {
    static constexpr char alphabet[] = "0123456789ABCDEF";
    for (unsigned shift = digits * 4; shift > 0;) {
        shift -= 4;
        destination += static_cast<T>(alphabet[(value >> shift) & 0xF]);
    }
}

// Two upper-case digits per unit over the whole length, NUL units included. A wide unit above 255 cannot be
// carried by two digits; it takes as many digit pairs as its value needs (4, 6 or 8 digits), so nothing of it
// is lost.
template <typename T> TString<T> toHexUppercase(const TString<T>& text);

extern template TString<char> toHexUppercase(const TString<char>&);
extern template TString<unsigned short> toHexUppercase(const TString<unsigned short>&);
extern template TString<unsigned int> toHexUppercase(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

#pragma once

#include <cstddef>

namespace Zelo::Kor::DataStructures {

// Writes 2 * count lower-case hexadecimal digits, high digit first, and no terminator.
inline void writeHexDigits(const unsigned char* bytes, std::size_t count, char* out) {
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
}

// The value of one hexadecimal digit of either case; any other character counts as 0.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

} // namespace Zelo::Kor::DataStructures

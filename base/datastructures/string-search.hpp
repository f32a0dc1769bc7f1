#pragma once

#include <cstdint>

namespace Zelo::Kor::DataStructures {

// Compares at most n units as C strncmp does: equal where both texts end together before n.
template <typename T> int stringCompareN(const T* a, const T* b, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            if constexpr (sizeof(T) < sizeof(int)) {
                return static_cast<int>(a[i]) - static_cast<int>(b[i]);
            } else {
                return a[i] < b[i] ? -1 : 1;
            }
        }
        if (a[i] == 0) {
            return 0;
        }
    }
    return 0;
}

inline int stringCompareN(const char* a, const char* b, std::uint32_t n) {
    return stringCompareN(reinterpret_cast<const unsigned char*>(a),
                          reinterpret_cast<const unsigned char*>(b), n);
}

// First position at or after start where the needle matches; an empty needle is found at start.
template <typename T>
bool stringIndexOf(const T* text, std::uint32_t length, const T* needle, std::uint32_t needleLength,
                   std::uint32_t start, std::uint32_t& position) {
    if (std::uint64_t{needleLength} + start > length) {
        return false;
    }
    for (std::uint32_t p = start; p <= length - needleLength; ++p) {
        if (stringCompareN(text + p, needle, needleLength) == 0) {
            position = p;
            return true;
        }
    }
    return false;
}

// Last position whose match ends at least `fromEnd` units before the end; an empty needle is found at
// length - fromEnd.
template <typename T>
bool stringLastIndexOf(const T* text, std::uint32_t length, const T* needle, std::uint32_t needleLength,
                       std::uint32_t fromEnd, std::uint32_t& position) {
    if (std::uint64_t{needleLength} + fromEnd > length) {
        return false;
    }
    for (std::uint32_t p = length - needleLength - fromEnd + 1; p-- > 0;) {
        if (stringCompareN(text + p, needle, needleLength) == 0) {
            position = p;
            return true;
        }
    }
    return false;
}

inline bool stringIsEqual(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

} // namespace Zelo::Kor::DataStructures

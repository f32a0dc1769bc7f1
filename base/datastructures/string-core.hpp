#pragma once

#include "base/datastructures/string.hpp"

#include <cstddef>

namespace Zelo::Kor::DataStructures::StringCore {

template <typename T> constexpr T upperAscii(T unit) {
    return unit >= 'a' && unit <= 'z' ? static_cast<T>(unit - 32) : unit;
}

// Wildcard match of a whole NUL-ended text: "?" matches any one unit, "*" any run. Letters compare without
// regard to ASCII case outside star runs; the literal run after a star is compared exactly and taken at its
// first place, without backtracking past the next wildcard. A pattern without wildcards is a case-insensitive
// equality test. Stars at the end of the pattern match an empty rest, so "*" matches "" and "abc*" "abc".
template <typename T> bool matchAscii(const T* text, const T* pattern) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (pattern[j] != 0 && text[i] != 0) {
        if (pattern[j] != '*') {
            if (pattern[j] != '?' && upperAscii(text[i]) != upperAscii(pattern[j])) {
                return false;
            }
            ++i;
            ++j;
            continue;
        }
        const T next = pattern[j + 1];
        while (text[i] != 0 && upperAscii(text[i]) != upperAscii(next)) {
            ++i;
        }
        if (text[i] == 0) {
            break;
        }
        std::size_t t = i;
        std::size_t q = j + 1;
        while (pattern[q] != 0 && pattern[q] == text[t]) {
            ++q;
            ++t;
        }
        if (pattern[q] == 0) {
            return true;
        }
        if (pattern[q] == '*' || pattern[q] == '?') {
            i = t;
            j = q;
        } else {
            ++i;
        }
    }
    while (pattern[j] == '*') {
        ++j;
    }
    return pattern[j] == 0 && text[i] == 0;
}

template <typename T> bool matchAscii(const TString<T>& text, const TString<T>& pattern) {
    return matchAscii(text.data(), pattern.data());
}

} // namespace Zelo::Kor::DataStructures::StringCore

#pragma once

#include "base/datastructures/string.hpp"

#include <cstddef>

namespace Zelo::Kor::DataStructures::StringCore {

template <typename T> constexpr T upperAscii(T unit) {
    return unit >= 'a' && unit <= 'z' ? static_cast<T>(unit - 32) : unit;
}

// Wildcard match of a whole NUL-ended text against a whole pattern: "?" matches any one unit, "*" any run
// (also an empty one), ASCII letters compare without regard to case. On a mismatch the newest star takes one
// unit more; earlier stars never need to, so the work stays near linear in the text.
template <typename T> bool matchAscii(const T* text, const T* pattern) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t afterStar = none;
    std::size_t starText = 0;
    while (text[i] != 0) {
        if (pattern[j] == '*') {
            afterStar = ++j;
            starText = i;
        } else if (pattern[j] != 0 && (pattern[j] == '?' || upperAscii(pattern[j]) == upperAscii(text[i]))) {
            ++i;
            ++j;
        } else if (afterStar != none) {
            j = afterStar;
            i = ++starText;
        } else {
            return false;
        }
    }
    while (pattern[j] == '*') {
        ++j;
    }
    return pattern[j] == 0;
}

template <typename T> bool matchAscii(const TString<T>& text, const TString<T>& pattern) {
    return matchAscii(text.data(), pattern.data());
}

} // namespace Zelo::Kor::DataStructures::StringCore

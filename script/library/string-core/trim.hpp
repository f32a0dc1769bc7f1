#pragma once

#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::TString;

// Trimming sees a text only up to its first NUL unit: `end` is that length. `set` is NUL-ended.

template <typename T> bool isInSet(T unit, const T* set) {
    for (; *set != 0; ++set) {
        if (*set == unit) {
            return true;
        }
    }
    return false;
}

// Position of the first unit not in the set, or `end` when there is none.
template <typename T> std::uint32_t trimLeftStart(const T* text, std::uint32_t end, const T* set) {
    std::uint32_t first = 0;
    while (first < end && isInSet(text[first], set)) {
        ++first;
    }
    return first;
}

// Position just after the last unit not in the set, or 0 when there is none.
template <typename T> std::uint32_t trimRightEnd(const T* text, std::uint32_t end, const T* set) {
    std::uint32_t last = end;
    while (last > 0 && isInSet(text[last - 1], set)) {
        --last;
    }
    return last;
}

// The text without the units of the set at both ends; empty when it holds nothing else.
template <typename T> TString<T> trim(const TString<T>& text, const T* set);

extern template TString<char> trim(const TString<char>&, const char*);
extern template TString<unsigned short> trim(const TString<unsigned short>&, const unsigned short*);
extern template TString<unsigned int> trim(const TString<unsigned int>&, const unsigned int*);

} // namespace Nuvra::Script::StringCore

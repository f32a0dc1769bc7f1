#include "script/library/string-core/trim.hpp"

namespace Nuvra::Script::StringCore {

namespace {

template <typename T> bool isInSet(T unit, const T* set) {
    for (; *set != 0; ++set) {
        if (*set == unit) {
            return true;
        }
    }
    return false;
}

// `end` is the length up to the first NUL unit.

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

} // namespace

template <typename T> TString<T> trim(const TString<T>& text, const T* set) {
    const T* units = text.data();
    const std::uint32_t end = Zelo::Kor::DataStructures::stringLength(units);
    const std::uint32_t first = trimLeftStart(units, end, set);
    if (first == end) {
        return TString<T>();
    }
    return TString<T>(units + first, trimRightEnd(units, end, set) - first);
}

template TString<char> trim(const TString<char>&, const char*);
template TString<unsigned short> trim(const TString<unsigned short>&, const unsigned short*);
template TString<unsigned int> trim(const TString<unsigned int>&, const unsigned int*);

} // namespace Nuvra::Script::StringCore

#pragma once

#include "base/datastructures/string-search.hpp"
#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Zelo::Kor::DataStructures {

// Every occurrence of `what`, left to right and without overlaps, replaced by `with`; the replacement is not
// searched again. A text shorter than `what`, or an empty `what`, gives the text unchanged (sharing its
// record).
template <typename T>
TString<T> TString<T>::replace(const TString<T>& source, const TString<T>& what, const TString<T>& with) {
    const std::uint32_t n = what.length();
    const std::uint32_t a = source.length();
    if (n == 0 || a < n) {
        return source;
    }
    const T* text = source.data();
    TString<T> result;
    std::uint32_t p = 0;
    while (p < a - n) {
        if (stringCompareN(text + p, what.data(), n) == 0) {
            result += with;
            p += n;
        } else {
            result += text[p];
            ++p;
        }
    }
    if (stringCompareN(text + p, what.data(), n) == 0) {
        result += with;
    } else {
        result += text + p;
    }
    return result;
}

template <typename T>
TString<T> replace(const TString<T>& source, const TString<T>& what, const TString<T>& with) {
    return TString<T>::replace(source, what, with);
}

template <typename T> TString<T> substring(const TString<T>& source, std::uint32_t start) {
    return source.substring(start);
}

template <typename T>
TString<T> substring(const TString<T>& source, std::uint32_t start, std::uint32_t count) {
    return source.substring(start, count);
}

// Maps A-Z to a-z up to the first NUL unit, into a record sized once.
template <typename T> TString<T> toLowerCaseAscii(const TString<T>& text) {
    const std::uint32_t length = stringLength(text.data());
    TString<T> result;
    T* out = result.reserveAppend(length);
    const T* in = text.data();
    for (std::uint32_t i = 0; i < length; ++i) {
        const T unit = in[i];
        out[i] = unit >= 'A' && unit <= 'Z' ? static_cast<T>(unit + 32) : unit;
    }
    result.setLength(length);
    return result;
}

} // namespace Zelo::Kor::DataStructures

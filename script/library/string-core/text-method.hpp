#pragma once

#include "base/datastructures/string-core.hpp"
#include "base/datastructures/string-functions.hpp"
#include "base/datastructures/string.hpp"

#include <cstdint>
#include <type_traits>

namespace Nuvra::Script::StringCore {

// The thirteen string methods as the natives of the three families run them: number arguments still as the
// script's doubles, so that each family's conversion rule lives here once. The 8-bit family (char) and the
// wide families (UTF-16, UTF-32) differ in the start conversion, the element value and the trim set.

using Zelo::Kor::DataStructures::replace;
using Zelo::Kor::DataStructures::TString;
using Zelo::Kor::DataStructures::StringCore::matchAscii;

template <typename T> constexpr bool isByteText = std::is_same_v<T, char>;

// Start of the searches and of substring: the index conversion for 8-bit texts (a negative start is 0), the
// count conversion with default 0 for the wide ones (a negative start lies beyond any text).
template <typename T> std::uint32_t startArgument(double start);

// First position of the needle at or after start; -1 when there is none.
template <typename T> std::int64_t indexOf(const TString<T>& text, const TString<T>& needle, double start);

// Last position of the needle whose match ends at least `fromEnd` units before the end; -1 when there is
// none.
template <typename T>
std::int64_t lastIndexOf(const TString<T>& text, const TString<T>& needle, double fromEnd);

// At most `count` units from start; a count that is NaN or infinite takes the rest of the text.
template <typename T> TString<T> substring(const TString<T>& text, double start, double count);

// The unit at position as a number (a signed byte for 8-bit texts, unsigned for the wide ones); 0 for NaN,
// infinities, a set sign bit and positions past the end (the length itself reads the NUL end).
template <typename T> std::int64_t getElement(const TString<T>& text, double position);

// Space, tab, carriage return and line feed stripped from 8-bit texts; space and tab only from wide ones.
template <typename T> TString<T> trim(const TString<T>& text);

#define NUVRA_TEXT_METHOD_DECLARE(T)                                                                         \
    extern template std::uint32_t startArgument<T>(double);                                                  \
    extern template std::int64_t indexOf(const TString<T>&, const TString<T>&, double);                      \
    extern template std::int64_t lastIndexOf(const TString<T>&, const TString<T>&, double);                  \
    extern template TString<T> substring(const TString<T>&, double, double);                                 \
    extern template std::int64_t getElement(const TString<T>&, double);                                      \
    extern template TString<T> trim(const TString<T>&);
NUVRA_TEXT_METHOD_DECLARE(char)
NUVRA_TEXT_METHOD_DECLARE(unsigned short)
NUVRA_TEXT_METHOD_DECLARE(unsigned int)
#undef NUVRA_TEXT_METHOD_DECLARE

} // namespace Nuvra::Script::StringCore

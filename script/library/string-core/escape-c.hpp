#pragma once

#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::TString;

// Appends the text, over its whole length, in the string-literal syntax that the script tokenizer reads
// back: backslash escapes for backslash, double quote, line feed, carriage return and tab; printable ASCII
// as it is; every other unit up to 255 as backslash, x and two upper-case digits. A wide unit above 255 is
// written as a \u escape (a code point above U+FFFF as its surrogate pair), so reading the literal back gives
// the same character; a UTF-32 unit above U+10FFFF has no such form and is written as "?", as the text
// converters write it.
template <typename T> void escapeC(TString<T>& destination, const TString<T>& text);

// The letter after the backslash for the units with a short escape (backslash, double quote, line
// feed, carriage return, tab); 0 for the others. JSON text uses the same five.
char shortEscape(std::uint32_t unit);

// The escaped text between double quotes.
template <typename T> TString<T> encodeC(const TString<T>& text);

// The escaped text alone.
template <typename T> TString<T> encodeCX(const TString<T>& text);

extern template void escapeC(TString<char>&, const TString<char>&);
extern template void escapeC(TString<unsigned short>&, const TString<unsigned short>&);
extern template void escapeC(TString<unsigned int>&, const TString<unsigned int>&);
extern template TString<char> encodeC(const TString<char>&);
extern template TString<unsigned short> encodeC(const TString<unsigned short>&);
extern template TString<unsigned int> encodeC(const TString<unsigned int>&);
extern template TString<char> encodeCX(const TString<char>&);
extern template TString<unsigned short> encodeCX(const TString<unsigned short>&);
extern template TString<unsigned int> encodeCX(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

#pragma once

#include "base/datastructures/string-functions.hpp"
#include "base/datastructures/string.hpp"

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::toLowerCaseAscii;
using Zelo::Kor::DataStructures::TString;

// Maps a-z to A-Z, copying up to the first NUL unit; every other unit is kept.
template <typename T> TString<T> toUpperCaseAscii(const TString<T>& text);

extern template TString<char> toUpperCaseAscii(const TString<char>&);
extern template TString<unsigned short> toUpperCaseAscii(const TString<unsigned short>&);
extern template TString<unsigned int> toUpperCaseAscii(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

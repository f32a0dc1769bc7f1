#pragma once

#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::TString;

// Trimming sees a text only up to its first NUL unit. `set` is NUL-ended.

// The text without the units of the set at both ends; empty when it holds nothing else.
template <typename T> TString<T> trim(const TString<T>& text, const T* set);

extern template TString<char> trim(const TString<char>&, const char*);
extern template TString<unsigned short> trim(const TString<unsigned short>&, const unsigned short*);
extern template TString<unsigned int> trim(const TString<unsigned int>&, const unsigned int*);

} // namespace Nuvra::Script::StringCore

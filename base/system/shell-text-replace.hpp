#pragma once

#include "base/datastructures/dynamic-array.hpp"
#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Zelo::Kor::System::Shell {

// Pairs of (text to find, replacement); a pair with one element deletes its text.
template <typename T>
using ReplacementPairs =
    DataStructures::TDynamicArray<DataStructures::TDynamicArray<DataStructures::TString<T>>>;

// Copies a text file line by line (lines of at most maximumLineLength units, ends kept),
// replacing in each line every pair in order, and creates the output's folder when missing.
// False, with nothing changed, for a maximum of 0, an empty text to find, or the input as
// output; the output replaces an existing file only once it is written whole.
bool fileReplaceText(const char* input, const char* output, ReplacementPairs<char>& pairs,
                     std::uint32_t maximumLineLength);
bool fileReplaceTextUtf16(const char* input, const char* output, ReplacementPairs<unsigned short>& pairs,
                          std::uint32_t maximumLineLength);
bool fileReplaceTextUtf32(const char* input, const char* output, ReplacementPairs<unsigned int>& pairs,
                          std::uint32_t maximumLineLength);

} // namespace Zelo::Kor::System::Shell

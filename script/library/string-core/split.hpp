#pragma once

#include "base/datastructures/string.hpp"

#include <optional>
#include <vector>

namespace Nuvra::Script::StringCore {

using Zelo::Kor::DataStructures::TString;

// The pieces of the text between the occurrences of the separator, found left to right by the forward search;
// none (not an empty list) when the separator does not occur. An empty separator matches at every position,
// giving length + 2 empty pieces.
template <typename T>
std::optional<std::vector<TString<T>>> split(const TString<T>& text, const TString<T>& separator);

extern template std::optional<std::vector<TString<char>>> split(const TString<char>&, const TString<char>&);
extern template std::optional<std::vector<TString<unsigned short>>> split(const TString<unsigned short>&,
                                                                          const TString<unsigned short>&);
extern template std::optional<std::vector<TString<unsigned int>>> split(const TString<unsigned int>&,
                                                                        const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

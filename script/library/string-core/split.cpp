/*
 * Cuts a text at each occurrence of a separator. A first search decides whether there is any
 * result at all; after that, each match closes one piece and the search goes on behind it.
 */
#include "script/library/string-core/split.hpp"

#include "base/datastructures/string-search.hpp"

#include <algorithm>
#include <cstdint>

namespace Nuvra::Script::StringCore {

template <typename T>
std::optional<std::vector<TString<T>>> split(const TString<T>& text, const TString<T>& separator) {
    const std::uint32_t length = text.length();
    const std::uint32_t separatorLength = separator.length();
    // An empty separator still moves the search on by one unit, so the loop ends.
    const std::uint32_t step = std::max<std::uint32_t>(separatorLength, 1);
    auto find = [&](std::uint32_t start, std::uint32_t& found) {
        return Zelo::Kor::DataStructures::stringIndexOf(text.data(), length, separator.data(),
                                                        separatorLength, start, found);
    };
    std::uint32_t found = 0;
    // Also sets found for the first pass of the loop, which uses it before searching again.
    if (!find(0, found)) {
        return std::nullopt;
    }
    std::vector<TString<T>> pieces;
    std::uint32_t resume = 0;
    do {
        // For "a,b" and ",", found is 1: the piece is "a", resume becomes 2, and the next search
        // fails.
        pieces.push_back(text.substring(resume, found - resume));
        resume = found + step;
    } while (find(resume, found));
    // The rest after the last match is added even when empty, so "a," gives "a" and "".
    pieces.push_back(text.substring(resume));
    return pieces;
}

template std::optional<std::vector<TString<char>>> split(const TString<char>&, const TString<char>&);
template std::optional<std::vector<TString<unsigned short>>> split(const TString<unsigned short>&,
                                                                   const TString<unsigned short>&);
template std::optional<std::vector<TString<unsigned int>>> split(const TString<unsigned int>&,
                                                                 const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

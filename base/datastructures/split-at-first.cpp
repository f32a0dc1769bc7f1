/*
 * Searches a string for the first byte-exact match of a separator and hands back the text on
 * either side, or the whole text when there is none.
 */
#include "base/datastructures/split-at-first.hpp"

#include "base/datastructures/string-search.hpp"

#include <cstring>

namespace Zelo::Kor::DataStructures {

namespace {

// Exact byte search over the whole length, NUL bytes included.
bool findBytes(const TString<char>& text, const TString<char>& needle, std::uint32_t& position) {
    const std::uint32_t length = text.length();
    const std::uint32_t needleLength = needle.length();
    if (needleLength > length) {
        return false;
    }
    // The check above keeps this subtraction from wrapping; lengths 5 and 2 try positions 0 to 3.
    // An empty needle matches at 0.
    for (std::uint32_t p = 0; p <= length - needleLength; ++p) {
        if (std::memcmp(text.data() + p, needle.data(), needleLength) == 0) {
            position = p;
            return true;
        }
    }
    return false;
}

} // namespace

bool splitAtFirst(const TString<char>& text, const TString<char>& separator, TString<char>& before,
                  TString<char>& after) {
    std::uint32_t position = 0;
    if (!findBytes(text, separator, position)) {
        // Copy first: text may be one of the outputs.
        TString<char> whole(text);
        after.empty();
        before = whole;
        return false;
    }
    // Both parts are taken before an output is assigned, since text or separator may itself be an
    // output.
    TString<char> head = text.substring(0, position);
    TString<char> tail = text.substring(position + separator.length());
    before = head;
    after = tail;
    return true;
}

} // namespace Zelo::Kor::DataStructures

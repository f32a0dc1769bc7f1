/*
 * Builds an upper-case copy of a text for each of the three unit widths, changing ASCII letters
 * only.
 */
#include "script/library/string-core/case-mapping.hpp"

#include "base/datastructures/string-core.hpp"

#include <cstdint>

namespace Nuvra::Script::StringCore {

// Sized once from the NUL-ended length, then filled in place.
template <typename T> TString<T> toUpperCaseAscii(const TString<T>& text) {
    // Stops at the first NUL, so "ab", NUL, "c" gives "AB".
    const std::uint32_t length = Zelo::Kor::DataStructures::stringLength(text.data());
    TString<T> result;
    T* out = result.reserveAppend(length);
    const T* in = text.data();
    for (std::uint32_t i = 0; i < length; ++i) {
        out[i] = Zelo::Kor::DataStructures::StringCore::upperAscii(in[i]);
    }
    result.setLength(length);
    return result;
}

// The header declares these extern, so a further unit type needs a line in both places.
template TString<char> toUpperCaseAscii(const TString<char>&);
template TString<unsigned short> toUpperCaseAscii(const TString<unsigned short>&);
template TString<unsigned int> toUpperCaseAscii(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

/*
 * Holds the text operations whose positions and counts arrive as script numbers. Each one converts
 * its numbers first and then calls the shared search, substring or trim code. Byte text and wide
 * text follow different rules for start positions, element values and trimmed units, chosen at
 * compile time by isByteText.
 */
#include "script/library/string-core/text-method.hpp"

#include "base/datastructures/string-search.hpp"
#include "script/library/string-core/number-argument.hpp"
#include "script/library/string-core/trim.hpp"

#include <cmath>

namespace Nuvra::Script::StringCore {

namespace {

using Zelo::Kor::DataStructures::stringIndexOf;
using Zelo::Kor::DataStructures::stringLastIndexOf;

// The signed 64-bit result has room for every 32-bit position beside -1.
std::int64_t positionOrMinusOne(bool found, std::uint32_t position) {
    return found ? static_cast<std::int64_t>(position) : -1;
}

} // namespace

template <typename T> std::uint32_t startArgument(double start) {
    if constexpr (isByteText<T>) {
        return truncateToIndex(start);
    } else {
        // In wide text NaN and the infinities start at 0, while -1 wraps to 4294967295.
        return countArgument(start, 0);
    }
}

template <typename T> std::int64_t indexOf(const TString<T>& text, const TString<T>& needle, double start) {
    std::uint32_t position = 0;
    const bool found = stringIndexOf(text.data(), text.length(), needle.data(), needle.length(),
                                     startArgument<T>(start), position);
    return positionOrMinusOne(found, position);
}

template <typename T>
std::int64_t lastIndexOf(const TString<T>& text, const TString<T>& needle, double fromEnd) {
    std::uint32_t position = 0;
    const bool found = stringLastIndexOf(text.data(), text.length(), needle.data(), needle.length(),
                                         startArgument<T>(fromEnd), position);
    return positionOrMinusOne(found, position);
}

template <typename T> TString<T> substring(const TString<T>& text, double start, double count) {
    // A NaN or infinite count becomes the whole length, so the piece runs to the end of the text.
    return text.substring(startArgument<T>(start), countArgument(count, text.length()));
}

template <typename T> std::int64_t getElement(const TString<T>& text, double position) {
    // NaN needs its own test because it compares false with the length. The sign test turns away
    // -0.5, which the cast below would otherwise truncate to 0.
    if (std::isnan(position) || std::isinf(position) || std::signbit(position) || position > text.length()) {
        return 0;
    }
    const T unit = text.data()[static_cast<std::uint32_t>(position)];
    if constexpr (isByteText<T>) {
        // Byte units come back signed whatever the platform's char is: 0xE9 gives -23, while the
        // same unit in wide text gives 233.
        return static_cast<signed char>(unit);
    } else {
        return unit;
    }
}

template <typename T> TString<T> trim(const TString<T>& text) {
    // The sets end with 0. Only the byte set holds carriage return and line feed, so wide text
    // keeps line ends at its edges.
    if constexpr (isByteText<T>) {
        static constexpr T set[] = {' ', '\t', '\r', '\n', 0};
        return trim(text, set);
    } else {
        static constexpr T set[] = {' ', '\t', 0};
        return trim(text, set);
    }
}

// One list keeps the three unit types in step. startArgument names its T because a double argument
// cannot supply it.
#define NUVRA_TEXT_METHOD_DEFINE(T)                                                                          \
    template std::uint32_t startArgument<T>(double);                                                         \
    template std::int64_t indexOf(const TString<T>&, const TString<T>&, double);                             \
    template std::int64_t lastIndexOf(const TString<T>&, const TString<T>&, double);                         \
    template TString<T> substring(const TString<T>&, double, double);                                        \
    template std::int64_t getElement(const TString<T>&, double);                                             \
    template TString<T> trim(const TString<T>&);
NUVRA_TEXT_METHOD_DEFINE(char)
NUVRA_TEXT_METHOD_DEFINE(unsigned short)
NUVRA_TEXT_METHOD_DEFINE(unsigned int)
#undef NUVRA_TEXT_METHOD_DEFINE

} // namespace Nuvra::Script::StringCore

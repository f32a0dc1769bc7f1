#include "script/library/convert-number-format.hpp"

#include "base/language/error.hpp"
#include "script/library/string-core/number-argument.hpp"
#include "script/runtime/value/number-text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Nuvra::Script {

namespace {

using Zelo::Kor::DataStructures::TString;

// The exact decimal expansion of a double ends within 1074 places (the smallest subnormal is 2^-1074); every
// place after that is 0, so longer precisions are written as zeros after this many converted digits.
constexpr std::uint32_t exactDecimals = 1074;
// Sign, the 309 integer digits of the largest double, and the point.
constexpr std::uint64_t integerRoom = 311;

TString<char> nonFiniteText(double x) {
    char text[numberTextCapacity];
    return TString<char>(text, static_cast<std::uint32_t>(formatNumber(x, text)));
}

} // namespace

TString<char> numberFormat(double x, double decimals) {
    if (std::isnan(x) || std::isinf(x)) {
        return nonFiniteText(x);
    }
    const std::uint32_t precision = truncateToIndex(decimals);
    const std::uint32_t converted = precision < exactDecimals ? precision : exactDecimals;
    const std::uint64_t room = integerRoom + precision;
    if (room >= Zelo::Kor::DataStructures::stringMaximumCapacity) {
        throw Zelo::Kor::Language::Error("numberFormat: too many decimals");
    }
    TString<char> result;
    char* out = result.reserveAppend(room);
    char* end = std::to_chars(out, out + room, x, std::chars_format::fixed, static_cast<int>(converted)).ptr;
    const std::uint32_t zeros = precision - converted;
    std::memset(end, '0', zeros);
    result.setLength(static_cast<std::uint32_t>(end - out) + zeros);
    return result;
}

} // namespace Nuvra::Script

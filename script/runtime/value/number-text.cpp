/*
 * Turns script numbers into text and back with results that do not depend on the process locale.
 * `formatNumber` deals with NaN and the infinities first, then picks integer or six-digit general
 * formatting; `scanNumber` parses with a C locale that is made once and kept.
 */
#include "script/runtime/value/number-text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace Nuvra::Script {

namespace {

constexpr double wholeNumberLimit = 1e11;

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::size_t writeText(const char* text, char* out) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length + 1);
    return length;
}

} // namespace

double notANumber() {
    return -std::numeric_limits<double>::quiet_NaN();
}

bool isNaN(double x) {
    return std::isnan(x);
}

bool isInfinite(double x) {
    return std::isinf(x);
}

std::size_t formatNumber(double x, char* out) {
    if (std::isnan(x)) {
        return writeText("NaN", out);
    }
    if (std::isinf(x)) {
        return writeText(std::signbit(x) ? "-Infinity" : "Infinity", out);
    }
    const double magnitude = std::fabs(x);
    // Zero takes the general path, since an integer would lose the sign of -0. 123456789 prints in
    // full, 1e11 as 1e+11.
    const bool whole = x != 0 && magnitude < wholeNumberLimit && std::trunc(x) == x;
    // One byte is held back for the terminator.
    char* end = out + numberTextCapacity - 1;
    // A whole number below the limit is exact as an integer, whose digits come much cheaper.
    const auto result = whole ? std::to_chars(out, end, static_cast<std::int64_t>(x))
                              : std::to_chars(out, end, x, std::chars_format::general, 6);
    *result.ptr = 0;
    return static_cast<std::size_t>(result.ptr - out);
}

double scanNumber(const char* text) {
    char* end = nullptr;
    const double value = strtod_l(text, &end, cLocale());
    // A scanned "nan" ends here as well, so its sign bit matches.
    if (end == text || std::isnan(value)) {
        return notANumber();
    }
    return value;
}

} // namespace Nuvra::Script

/*
 * Writes text as the inside of a string literal, one unit at a time. escapeC appends to what the
 * destination already holds, and the two encode functions call it on a fresh string, with or
 * without quotes. Each unit goes through appendEscaped, which picks the shortest form that fits
 * and hands units above 255 to appendWideUnit.
 */
#include "script/library/string-core/escape-c.hpp"

#include "script/library/string-core/hex-uppercase.hpp"

#include <cstdint>
#include <type_traits>

namespace Nuvra::Script::StringCore {

namespace {

template <typename T> void appendBackslash(TString<T>& destination, char letter) {
    destination += static_cast<T>('\\');
    destination += static_cast<T>(letter);
}

// Four digits hold 16 bits, so callers must pass at most 0xFFFF; higher bits would be dropped.
template <typename T> void appendUnicodeEscape(TString<T>& destination, std::uint32_t unit) {
    appendBackslash(destination, 'u');
    appendHexUppercase(destination, unit, 4);
}

// Units above 255 exist only in the wide families.
template <typename T> void appendWideUnit(TString<T>& destination, std::uint32_t unit) {
    if (unit <= 0xFFFF) {
        appendUnicodeEscape(destination, unit);
        return;
    }
    if (unit > 0x10FFFF) {
        destination += static_cast<T>('?');
        return;
    }
    const std::uint32_t offset = unit - 0x10000;
    appendUnicodeEscape(destination, 0xD800 + (offset >> 10));
    appendUnicodeEscape(destination, 0xDC00 + (offset & 0x3FF));
}

template <typename T> void appendEscaped(TString<T>& destination, std::uint32_t unit) {
    // Comes before the printable range, since backslash and double quote lie within it and would
    // otherwise be copied bare.
    if (const char letter = shortEscape(unit); letter != 0) {
        appendBackslash(destination, letter);
        return;
    }
    if (unit >= 32 && unit <= 126) {
        destination += static_cast<T>(unit);
        return;
    }
    if (unit > 0xFF) {
        appendWideUnit(destination, unit);
        return;
    }
    // Two digits are written even for small units: 7 becomes \x07 and 127 becomes \x7F.
    appendBackslash(destination, 'x');
    appendHexUppercase(destination, unit, 2);
}

} // namespace

char shortEscape(std::uint32_t unit) {
    switch (unit) {
    case '\\':
        return '\\';
    case '"':
        return '"';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    // A NUL unit ends here too; 0 means no short form, so escapeC writes it as \x00.
    default:
        return 0;
    }
}

template <typename T> void escapeC(TString<T>& destination, const TString<T>& text) {
    const T* units = text.data();
    const std::uint32_t length = text.length();
    for (std::uint32_t i = 0; i < length; ++i) {
        // Without the unsigned step, a signed char holding 0xE9 would widen to 0xFFFFFFE9 and come
        // out as "?".
        appendEscaped(destination, static_cast<std::make_unsigned_t<T>>(units[i]));
    }
}

template <typename T> TString<T> encodeC(const TString<T>& text) {
    TString<T> result;
    result += static_cast<T>('"');
    escapeC(result, text);
    result += static_cast<T>('"');
    return result;
}

template <typename T> TString<T> encodeCX(const TString<T>& text) {
    TString<T> result;
    escapeC(result, text);
    return result;
}

template void escapeC(TString<char>&, const TString<char>&);
template void escapeC(TString<unsigned short>&, const TString<unsigned short>&);
template void escapeC(TString<unsigned int>&, const TString<unsigned int>&);
template TString<char> encodeC(const TString<char>&);
template TString<unsigned short> encodeC(const TString<unsigned short>&);
template TString<unsigned int> encodeC(const TString<unsigned int>&);
template TString<char> encodeCX(const TString<char>&);
template TString<unsigned short> encodeCX(const TString<unsigned short>&);
template TString<unsigned int> encodeCX(const TString<unsigned int>&);

} // namespace Nuvra::Script::StringCore

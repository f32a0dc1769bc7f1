#pragma once

namespace Nuvra::Script {

// Character classes of the source text. Bytes of 0x80 and above are ordinary characters: they never
// belong to a name or a number, whatever the locale says.

constexpr bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool isIdentifierStart(char c) {
    return isAsciiLetter(c) || c == '_';
}

constexpr bool isIdentifierCharacter(char c) {
    return isIdentifierStart(c) || isDecimalDigit(c);
}

constexpr bool isLetterOrDigit(char c) {
    return isAsciiLetter(c) || isDecimalDigit(c);
}

constexpr bool isWhiteSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Value of c as a digit of the base (8, 10 or 16); -1 when it is none.
constexpr int digitValue(char c, int base) {
    int value = -1;
    if (isDecimalDigit(c)) {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

} // namespace Nuvra::Script

#pragma once

namespace Zelo::Kor::Encoding {

// A code point that may appear in converted text: no surrogates, no U+FFFE/U+FFFF, at most U+10FFFF.
constexpr bool isAcceptableCodePoint(unsigned int c) {
    return c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The functions below are inline: the converters call them once per character.

namespace Detail {

constexpr bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Range allowed for the second byte of a sequence: the narrower ranges exclude over-long forms,
// surrogates and values above U+10FFFF (RFC 3629, section 4).
constexpr bool isValidSecondByte(unsigned char first, unsigned char second) {
    switch (first) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return isContinuation(second);
    }
}

} // namespace Detail

// Length of the UTF-8 sequence that this lead byte starts (RFC 3629); 0 for a byte that cannot lead one.
inline unsigned int utf8SequenceLength(unsigned char first) {
    if (first < 0x80) {
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        return 4;
    }
    return 0;
}

// Decodes one character of zero-terminated UTF-8. On success `consumed` is the sequence's length; on failure
// it is the length of the invalid part alone (at least 1, never including the terminator or the byte that
// broke the sequence), so the caller resumes at the next possible character.
inline bool utf8DecodeCodePoint(const char* sequence, unsigned int& codePoint, unsigned int& consumed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence);
    const unsigned int length = utf8SequenceLength(bytes[0]);
    consumed = 1;
    codePoint = 0;
    if (length == 0) {
        return false;
    }
    if (length == 1) {
        codePoint = bytes[0];
        return true;
    }
    if (!Detail::isValidSecondByte(bytes[0], bytes[1])) {
        return false;
    }
    unsigned int value = bytes[0] & (0x7F >> length);
    for (unsigned int i = 1; i < length; ++i) {
        if (!Detail::isContinuation(bytes[i])) {
            consumed = i;
            return false;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    consumed = length;
    codePoint = value;
    return isAcceptableCodePoint(value);
}

// Bytes that encoding c takes: 1 to 4, or 0 when c is not acceptable.
inline unsigned int utf8EncodedLength(unsigned int c) {
    if (!isAcceptableCodePoint(c)) {
        return 0;
    }
    if (c < 0x80) {
        return 1;
    }
    if (c < 0x800) {
        return 2;
    }
    return c < 0x10000 ? 3 : 4;
}

// Writes c as UTF-8 (no terminator); returns the bytes written, 0 for a code point that is not acceptable.
inline unsigned int utf8EncodeCodePoint(unsigned int c, char* output) {
    const unsigned int length = utf8EncodedLength(c);
    auto* out = reinterpret_cast<unsigned char*>(output);
    switch (length) {
    case 1:
        out[0] = static_cast<unsigned char>(c);
        break;
    case 2:
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    case 4:
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        break;
    default:
        break;
    }
    return length;
}

// Writes c as one unit or a surrogate pair; returns the units written, 0 for a code point that is not
// acceptable.
inline unsigned int utf16EncodeCodePoint(unsigned int c, unsigned short* output) {
    if (!isAcceptableCodePoint(c)) {
        return 0;
    }
    if (c < 0x10000) {
        output[0] = static_cast<unsigned short>(c);
        return 1;
    }
    output[0] = static_cast<unsigned short>(0xD800 + ((c - 0x10000) >> 10));
    output[1] = static_cast<unsigned short>(0xDC00 + (c & 0x3FF));
    return 2;
}

// Decodes one character of zero-terminated UTF-16: a unit or a surrogate pair. On failure `consumed` is 1, so
// a unit after a lone high surrogate is kept.
inline bool utf16DecodeCodePoint(const unsigned short* units, unsigned int& codePoint,
                                 unsigned int& consumed) {
    const unsigned int first = units[0];
    consumed = 1;
    codePoint = first;
    if (first >= 0xD800 && first <= 0xDBFF) {
        const unsigned int second = units[1];
        if (second < 0xDC00 || second > 0xDFFF) {
            return false;
        }
        consumed = 2;
        codePoint = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
        return true;
    }
    return isAcceptableCodePoint(first);
}

} // namespace Zelo::Kor::Encoding

/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters at a time. The
 * encoder sizes its result up front and writes through a raw pointer. The decoder looks characters
 * up in a table built at compile time from the encoder's alphabet, so the two directions cannot
 * disagree.
 */
#include "base/encoding/base64.hpp"

#include <array>
#include <cstdint>

namespace Zelo::Kor::Encoding {

using DataStructures::TString;

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int notInAlphabet = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(notInAlphabet);
    // Stops before the literal's terminator, so NUL stays outside the alphabet; decode relies on
    // that to stop at the end of the text.
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> decodeTable = makeDecodeTable();

int sextet(char c) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return decodeTable[static_cast<unsigned char>(c)];
}

} // namespace

TString<char> Base64::encode(const TString<char>& bytes) {
    const std::uint32_t length = bytes.length();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    TString<char> text;
    char* out = text.reserveAppend((std::uint64_t{length} + 2) / 3 * 4);
    char* start = out;
    for (std::uint32_t i = 0; i < length; i += 3) {
        const std::uint32_t remaining = length - i;
        // Missing bytes count as zero: the single byte 0x41 gives 0x410000, hence sextets 16 and
        // 16 and the text "QQ==".
        const std::uint32_t value = (std::uint32_t{in[i]} << 16) | (remaining > 1 ? in[i + 1] << 8 : 0) |
                                    (remaining > 2 ? in[i + 2] : 0);
        *out++ = alphabet[(value >> 18) & 63];
        *out++ = alphabet[(value >> 12) & 63];
        *out++ = remaining > 1 ? alphabet[(value >> 6) & 63] : '=';
        *out++ = remaining > 2 ? alphabet[value & 63] : '=';
    }
    // The raw writes leave the length untouched; this sets it and the terminator.
    text.setLength(static_cast<std::uint32_t>(out - start));
    return text;
}

bool Base64::decode(const TString<char>& text, TString<char>& output) {
    TString<char> bytes;
    const std::uint32_t length = text.length();
    const char* in = text.data();
    bool valid = true;
    // Characters are examined in order and the terminator fails a group, so nothing past it is read.
    for (std::uint32_t start = 0; start < length && valid; start += 4) {
        const int a = sextet(in[start]);
        const int b = a < 0 ? notInAlphabet : sextet(in[start + 1]);
        if (a < 0 || b < 0) {
            valid = false;
            break;
        }
        const bool thirdPad = in[start + 2] == '=';
        // A pad stands for zero bits. If this character is invalid, the fourth is not read, since
        // this one may already be the terminator.
        const int c = thirdPad ? 0 : sextet(in[start + 2]);
        const bool fourthPad = c >= 0 && in[start + 3] == '=';
        const int d = c < 0 || fourthPad ? 0 : sextet(in[start + 3]);
        if (c < 0 || d < 0) {
            valid = false;
            break;
        }
        const std::uint32_t value = (a << 18) | (b << 12) | (c << 6) | d;
        bytes += static_cast<char>(value >> 16);
        if (!thirdPad) {
            bytes += static_cast<char>(value >> 8);
        }
        if (!thirdPad && !fourthPad) {
            bytes += static_cast<char>(value);
        }
    }
    // Assigned only here, after the last read of text, so both arguments may be the same string.
    output = bytes;
    return valid;
}

} // namespace Zelo::Kor::Encoding

/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 strings, and the functions that read or
 * write a single code point. Valid text and broken UTF-8 come from fixture files with reference
 * results; broken UTF-16 and UTF-32, the stop at zero and the length limits use small arrays
 * written in the tests. Small helpers turn file bytes or hex text into strings, and strings into
 * plain vectors that GoogleTest can compare and print.
 */
#include "base/encoding/code-point.hpp"
#include "base/encoding/utf-conversion.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace Zelo::Kor::Encoding;
using Zelo::Kor::DataStructures::TString;

namespace {

std::string readFixture(const std::string& name) {
    // A file that cannot be opened reads as an empty string and raises no error, so the tests
    // check that they got enough data.
    std::ifstream file(std::string(TAVRIN_FIXTURES) + "/utf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Fixture files hold little-endian units, which is also the memory order here (x86_64).
template <typename T> TString<T> unitsOf(const std::string& bytes) {
    // The length counts units, not bytes, and a partial unit at the end is dropped: 7 bytes make
    // three 16-bit units.
    return TString<T>(reinterpret_cast<const T*>(bytes.data()),
                      static_cast<std::uint32_t>(bytes.size() / sizeof(T)));
}

// Widens unit by unit without decoding, so a UTF-16 surrogate pair gives two entries.
template <typename T> std::vector<unsigned int> codePointsOf(const TString<T>& text) {
    return std::vector<unsigned int>(text.data(), text.data() + text.length());
}

// Two hex digits make one byte, so "C3A9" becomes C3 A9; an odd last digit is ignored. The length
// is passed along so that a 00 byte stays in the string.
Utf8String bytesOf(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return Utf8String(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace

// Reference encodings made by Python's codecs (tests/fixtures/utf/valid.*).
TEST(UtfConversion, ValidTextMatchesPythonCodecsInEveryDirection) {
    const Utf8String utf8 = unitsOf<char>(readFixture("valid.utf8"));
    const Utf16String utf16 = unitsOf<unsigned short>(readFixture("valid.utf16le"));
    const Utf32String utf32 = unitsOf<unsigned int>(readFixture("valid.utf32le"));
    // Without this, missing fixtures would give empty strings that compare equal in all six
    // directions.
    ASSERT_GT(utf8.length(), 8000u);

    EXPECT_TRUE(utf8ToUtf16(utf8) == utf16);
    EXPECT_TRUE(utf8ToUtf32(utf8) == utf32);
    EXPECT_TRUE(utf16ToUtf8(utf16) == utf8);
    EXPECT_TRUE(utf16ToUtf32(utf16) == utf32);
    EXPECT_TRUE(utf32ToUtf8(utf32) == utf8);
    EXPECT_TRUE(utf32ToUtf16(utf32) == utf16);
}

// Expected results from Python's decoder with errors="replace" (maximal invalid subparts, RFC 3629).
TEST(UtfConversion, InvalidUtf8BecomesOneReplacementPerInvalidPartAndKeepsTheNextCharacter) {
    std::istringstream lines(readFixture("invalid-utf8.txt"));
    std::string line;
    int cases = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Each case is the input as hex bytes, a tab, then the expected code points in hex with
        // white space between them: "C3A9", tab, "E9" would be two bytes that decode to one code
        // point.
        const std::size_t tab = line.find('\t');
        std::istringstream expectedText(line.substr(tab + 1));
        std::vector<unsigned int> expected;
        std::string point;
        while (expectedText >> point) {
            expected.push_back(static_cast<unsigned int>(std::stoul(point, nullptr, 16)));
        }
        const Utf8String input = bytesOf(line.substr(0, tab));
        EXPECT_EQ(codePointsOf(utf8ToUtf32(input)), expected) << line;
        // The way through UTF-16 must replace the same invalid parts as the direct one, and its
        // second step must find nothing more to replace.
        EXPECT_EQ(codePointsOf(utf16ToUtf32(utf8ToUtf16(input))), expected) << line;
        ++cases;
    }
    // Guards against a missing or emptied fixture, with which the loop would check nothing and
    // pass.
    EXPECT_GT(cases, 20);
}

TEST(UtfConversion, InvalidUtf16AndUtf32Units) {
    // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in
    // UTF-8.
    const unsigned short pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(std::string(utf16ToUtf8(Utf16String(pair)).data()), "\xF0\x9F\x98\x80");

    // A high surrogate without its low half costs only itself: the unit after it is read afresh
    // and stays "A".
    const unsigned short brokenPair[] = {0xD83D, 0x0041, 0};
    EXPECT_EQ(std::string(utf16ToUtf8(Utf16String(brokenPair)).data()), "?A");
    EXPECT_EQ(codePointsOf(utf16ToUtf32(Utf16String(brokenPair))), (std::vector<unsigned int>{'?', 'A'}));

    // The noncharacters 0xFFFE and 0xFFFF are refused like the lone surrogates, and each bad unit
    // gets its own replacement.
    const unsigned short lone[] = {0xDC00, 0xFFFE, 0xFFFF, 0xD800, 0};
    EXPECT_EQ(std::string(utf16ToUtf8(Utf16String(lone)).data()), "????");

    // After one valid code point come a value past 0x10FFFF, a surrogate and a noncharacter: each
    // becomes one "?", and the "A" behind them survives.
    const unsigned int wide[] = {0x1F600, 0x110000, 0xD800, 0xFFFF, 0x41, 0};
    const Utf16String units = utf32ToUtf16(Utf32String(wide));
    EXPECT_EQ(codePointsOf(units), (std::vector<unsigned int>{0xD83D, 0xDE00, '?', '?', '?', 'A'}));
    unsigned int codePoint = 0;
    unsigned int consumed = 0;
    ASSERT_TRUE(utf16DecodeCodePoint(units.data(), codePoint, consumed));
    EXPECT_EQ(codePoint, 0x1F600u);
    EXPECT_EQ(consumed, 2u);
    EXPECT_EQ(std::string(utf32ToUtf8(Utf32String(wide)).data()), "\xF0\x9F\x98\x80???A");
}

TEST(UtfConversion, StopsAtTheFirstZeroUnitAndUsesTheGivenReplacement) {
    // The length of 4 puts the zero inside the string, so it is the conversion that stops there
    // and drops "c".
    const char withZero[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(utf8ToUtf16(Utf8String(withZero, 4)).length(), 2u);
    // The replacement is a string and may be longer than one unit: the single bad byte between "x"
    // and "y" becomes two stars.
    const unsigned short stars[] = {'*', '*', 0};
    const Utf16String converted = utf8ToUtf16(Utf8String("x\xFFy"), Utf16String(stars));
    EXPECT_EQ(codePointsOf(converted), (std::vector<unsigned int>{'x', '*', '*', 'y'}));
    EXPECT_EQ(utf8ToUtf32(Utf8String("")).length(), 0u);
}

TEST(CodePoint, SequenceLengthsAndEncodedLengths) {
    // Length 0 marks a byte that cannot start a sequence: continuation bytes 0x80 to 0xBF, 0xC0
    // and 0xC1, which could only start overlong forms, and 0xF5 upwards, which would lie past
    // 0x10FFFF.
    const struct {
        unsigned char lead;
        unsigned int length;
    } leads[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
                 {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xF8, 0}, {0xFC, 0}, {0xFF, 0}};
    for (const auto& lead : leads) {
        EXPECT_EQ(utf8SequenceLength(lead.lead), lead.length) << int(lead.lead);
    }
    // Values on both sides of each change of length; 0 means that the code point has no encoding,
    // as for surrogates, 0xFFFE and 0x110000.
    const struct {
        unsigned int codePoint;
        unsigned int utf8;
        unsigned int utf16;
    } points[] = {{0x41, 1, 1},    {0x7FF, 2, 1},    {0x800, 3, 1},   {0xD7FF, 3, 1},
                  {0xD800, 0, 0},  {0xDFFF, 0, 0},   {0xFFFD, 3, 1},  {0xFFFE, 0, 0},
                  {0x10000, 4, 2}, {0x10FFFF, 4, 2}, {0x110000, 0, 0}};
    for (const auto& point : points) {
        // Room for the longest encodings, four bytes and two units; no terminator is counted in
        // the lengths.
        char bytes[4];
        unsigned short units[2];
        EXPECT_EQ(utf8EncodedLength(point.codePoint), point.utf8) << point.codePoint;
        EXPECT_EQ(utf8EncodeCodePoint(point.codePoint, bytes), point.utf8) << point.codePoint;
        EXPECT_EQ(utf16EncodeCodePoint(point.codePoint, units), point.utf16) << point.codePoint;
    }
}

TEST(CodePoint, DecodeStopsAtTheTerminator) {
    // A lead byte followed by the terminator: the decoder must not look past it.
    const char truncated[] = {'\xF0', '\x9F', 0, 'X'};
    unsigned int codePoint = 0;
    unsigned int consumed = 0;
    EXPECT_FALSE(utf8DecodeCodePoint(truncated, codePoint, consumed));
    // The lead and its one good continuation byte are used up, so a caller that goes on from here
    // lands on the terminator and not behind it.
    EXPECT_EQ(consumed, 2u);
    EXPECT_TRUE(utf8DecodeCodePoint("\xC3\xA9", codePoint, consumed));
    EXPECT_EQ(codePoint, 0xE9u);
    // The same rule for UTF-16: the terminator is not taken as the low half, and only the high one
    // is consumed.
    const unsigned short highAtEnd[] = {0xD83D, 0};
    EXPECT_FALSE(utf16DecodeCodePoint(highAtEnd, codePoint, consumed));
    EXPECT_EQ(consumed, 1u);
}

/*
 * Checks the string functions on 16-bit and 32-bit units, mainly where they part from 8-bit texts.
 * The typed suite runs one body for both widths: texts built from ASCII, raw unit lists or UTF-8
 * go through a StringCore function and are compared as numbers or unit values. Values that need
 * more than 16 bits have a test of their own. The last test sends an escaped literal through the
 * tokenizer and expects the starting UTF-8 back.
 */
#include "text-units.hpp"

#include "base/encoding/utf-conversion.hpp"
#include "script/library/string-core/case-mapping.hpp"
#include "script/library/string-core/escape-c.hpp"
#include "script/library/string-core/hex-uppercase.hpp"
#include "script/library/string-core/text-method.hpp"
#include "tests/script/compiler/source-text.hpp"

#include <limits>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;
using Zelo::Kor::Encoding::utf8ToUtf16;
using Zelo::Kor::Encoding::utf8ToUtf32;

namespace {

// A UTF-8 text as a text of the family, converted as the wide natives convert 8-bit arguments.
template <typename T> TString<T> fromUtf8(const char* text) {
    // The width is tested at compile time, so the converter for the other width is discarded and
    // its result type never has to fit TString<T>.
    if constexpr (sizeof(T) == 2) {
        return utf8ToUtf16(TString<char>(text));
    } else {
        return utf8ToUtf32(TString<char>(text));
    }
}

} // namespace

template <typename T> class WideStrings : public testing::Test {};
using WideUnitTypes = testing::Types<unsigned short, unsigned int>;
TYPED_TEST_SUITE(WideStrings, WideUnitTypes);

// Where the UTF-16 and UTF-32 families differ from 8-bit texts; everything else is the shared rules.
TYPED_TEST(WideStrings, FamilyRules) {
    using T = TypeParam;
    const auto u = [](const std::string& text) { return units<T>(text); };
    const TString<T> abc = u("abc");
    // A fractional start is cut to a whole index: 1.9 becomes 1, and the search for c from there
    // finds 2. U+1F600 reads as its first unit, so UTF-16 gives the high surrogate D83D, 55357,
    // and UTF-32 the whole 128512.
    const struct {
        const char* what;
        std::int64_t actual;
        std::int64_t expected;
    } numbers[] = {
        {"indexOf negative start lies beyond the text", StringCore::indexOf(abc, u("c"), -1), -1},
        {"indexOf fractional start", StringCore::indexOf(abc, u("c"), 1.9), 2},
        {"indexOf NaN start", StringCore::indexOf(abc, u("a"), std::numeric_limits<double>::quiet_NaN()), 0},
        {"lastIndexOf negative distance", StringCore::lastIndexOf(abc, u("a"), -1), -1},
        {"getElement is unsigned", StringCore::getElement(units<T>({0xE9}), 0), 0xE9},
        {"getElement FFFD", StringCore::getElement(units<T>({'a', 0xFFFD}), 1), 65533},
        {"getElement -1", StringCore::getElement(abc, -1), 0},
        {"getElement of a character above FFFF", StringCore::getElement(fromUtf8<T>("\xF0\x9F\x98\x80"), 0),
         sizeof(T) == 2 ? 55357 : 128512},
        {"an invalid 8-bit argument is searched as ?",
         StringCore::indexOf(fromUtf8<T>("a?b"), fromUtf8<T>("\xFF"), 0), 1},
    };
    for (const auto& row : numbers) {
        EXPECT_EQ(row.actual, row.expected) << row.what;
    }
    const struct {
        const char* what;
        TString<T> actual;
        TString<T> expected;
    } texts[] = {
        {"substring negative start", StringCore::substring(abc, -1, 2), u("")},
        {"substring", StringCore::substring(abc, 1, 1), u("b")},
        {"trim keeps CR and LF", StringCore::trim(u(" \tab\r\n")), u("ab\r\n")},
        {"trim of blanks", StringCore::trim(u(" \t ")), u("")},
        {"upper leaves non-ASCII units", StringCore::toUpperCaseAscii(units<T>({'a', 0x101, 0xE9, 0x161})),
         units<T>({'A', 0x101, 0xE9, 0x161})},
        {"encodeCX 7F to FF in hexadecimal", StringCore::encodeCX(units<T>({0x7F, 0xE9})), u("\\x7F\\xE9")},
        {"encodeCX above FF as \\u", StringCore::encodeCX(units<T>({0x101, 0xFFFD})), u("\\u0101\\uFFFD")},
        {"encodeCX of a surrogate pair", StringCore::encodeCX(fromUtf8<T>("\xF0\x9F\x98\x80")),
         u("\\uD83D\\uDE00")},
        {"hex up to FF", StringCore::toHexUppercase(units<T>({0x00, 0xAB})), u("00AB")},
        {"hex above FF", StringCore::toHexUppercase(units<T>({0x101, 0xFFFF, 0x1})), u("0101FFFF01")},
    };
    for (const auto& row : texts) {
        EXPECT_EQ(valuesOf(row.actual), valuesOf(row.expected)) << row.what;
    }
}

TEST(Utf32Strings, UnitsBeyondSixteenBits) {
    // One character above FFFF and two values past 10FFFF, the last code point. encodeC splits the
    // first into surrogates: 1F600 less 10000 is F600, whose upper ten bits, 3D, give D83D and
    // whose lower ten, 200, give DE00. The others come out as one ? each.
    const TString<unsigned int> text = units<unsigned int>({0x1F600, 0x110000, 0xFFFFFFFF});
    EXPECT_EQ(bytesOf(StringCore::encodeC(text)), "\"\\uD83D\\uDE00??\"");
    // Digits come in whole bytes, as many as the unit needs: 1F600 is padded to 01F600.
    EXPECT_EQ(bytesOf(StringCore::toHexUppercase(text)), "01F600110000FFFFFFFF");
    EXPECT_EQ(StringCore::getElement(text, 2), 4294967295);
    // The low 16 bits of 0x10041 equal 'A', so a mapping that narrowed units first would change
    // it.
    EXPECT_EQ(valuesOf(StringCore::toLowerCaseAscii(units<unsigned int>({0x10041, 'A'}))),
              valuesOf(units<unsigned int>({0x10041, 'a'})));
}

// Characters above U+00FF come back from the script's tokenizer as the same character.
TYPED_TEST(WideStrings, EscapesOfWideCharactersReadBack) {
    using T = TypeParam;
    // The quote, backslash and newline need escapes too, so both kinds are mixed in one literal.
    const char* utf8 = "a\xC4\x81\xE2\x82\xAC\xF0\x9F\x98\x80\"\\\n~";
    const std::string literal = bytesOf(StringCore::encodeC(fromUtf8<T>(utf8)));
    SourceText source(literal);
    source.start();
    ASSERT_TRUE(source.token.readString()) << literal;
    EXPECT_EQ(source.text(), utf8) << literal;
}

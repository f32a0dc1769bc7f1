/*
 * Checks the script library's string operations on texts made of char, unsigned short and unsigned
 * int units. One set of byte texts is widened to each unit type, so the typed tests run the same
 * tables for all three. Where Python has an equal operation, results are queued as text next to a
 * request and compared together in verify(); without Python those tests end as skipped. Rules that
 * Python can't answer stand in tables of fixed expectations. The last tests cover byte strings
 * alone, ending with a round trip of escaped literals.
 */
#include "text-units.hpp"

#include "script/library/string-core/case-mapping.hpp"
#include "script/library/string-core/escape-c.hpp"
#include "script/library/string-core/hex-uppercase.hpp"
#include "script/library/string-core/split.hpp"
#include "script/library/string-core/text-method.hpp"
#include "tests/script/compiler/source-text.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// NaN plays the part of a numeric argument that was not given, as in substring(1) or lastIndexOf
// without a start.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Hexadecimal keeps NUL, control and high bytes readable in a failure. bytesOf also fails the test
// on a unit above 255, so a wrongly widened result can't pass unnoticed.
template <typename T> std::string show(const TString<T>& text) {
    return hexOf(bytesOf(text));
}

// Python's rendering of a split: null, or the pieces' hexadecimal between brackets.
template <typename T> std::string show(const std::optional<std::vector<TString<T>>>& pieces) {
    // An absent result is kept apart from a list of pieces: split gives null when the separator
    // doesn't occur, so "abc" by "," shows "null" and not "[616263]".
    if (!pieces) {
        return "null";
    }
    std::string out = "[";
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        // An empty piece adds nothing but its comma, so "[,]" means two empty pieces. The format
        // must equal what the oracle prints for split.
        out += (i == 0 ? "" : ",") + show((*pieces)[i]);
    }
    return out + "]";
}

// Texts without NUL bytes, where the families and Python's byte strings agree.
const std::pair<std::string, std::string> searchCases[] = {
    {"abcabc", "abc"},         {"abc", ""},    {"abc", "c"}, {"aaaa", "aa"},
    {"hello world", "o"},      {"", ""},       {"", "a"},    {"abc", "abcd"},
    {"\xE9\xC3x\xE9", "\xE9"}, {"abab", "ba"},
};

// Matches are taken from the left without overlap: "aaa" by "aa" gives "[,61]" and "aaaa" by "aa"
// gives "[,,]". Separators at either end leave empty pieces.
const std::pair<std::string, std::string> splitCases[] = {
    {"a,b,,c", ","}, {"abc", ","},   {"a,", ","},        {"x--y--z", "--"}, {",a,", ","},
    {"aaa", "aa"},   {"aaaa", "aa"}, {"\xE9,\xFF", ","}, {"", ","},         {",", ","},
};

// The byte A0 must survive trimming, and texts made up only of blanks must become empty where all
// their units belong to the trim set.
const char* const trimCases[] = {"  a b \r\n", "   ", "", "\t\tx\t", "\r\nx\r\n", "a", " \xA0 ", "\n \t"};

// Inserted text is not searched again: "xx" with "x" replaced by "xx" becomes "xxxx" and stops
// there.
const struct {
    const char* text;
    const char* what;
    const char* with;
} replaceCases[] = {
    {"aaaa", "aa", "b"},     {"aaa", "aa", "b"}, {"abc", "abcd", "x"}, {"abc", "b", ""},
    {"abcabc", "bc", "XYZ"}, {"xx", "x", "xx"},  {"", "a", "b"},       {"abc", "abc", "d"},
};

// The characters @ [ ` { are the direct neighbours of the ASCII letter ranges and catch a range
// check that is off by one. The bytes C3 A9 must stay as they are.
const char* const caseCases[] = {"a-b", "Hello World", "\xC3\xA9z", "@AZ[`az{", ""};

} // namespace

template <typename T> class SharedAlgorithms : public testing::Test {};
using UnitTypes = testing::Types<char, unsigned short, unsigned int>;
TYPED_TEST_SUITE(SharedAlgorithms, UnitTypes);

TYPED_TEST(SharedAlgorithms, AgreeWithPythonByteStrings) {
    using T = TypeParam;
    // Answers are cached by request text, so later unit types reuse those of the first; only the
    // strip requests differ, by their trim set.
    OracleCheck check;
    for (const auto& [text, needle] : searchCases) {
        // Starts run to one past the length. For "abc" and an empty needle, start 3 still finds 3,
        // while start 4 gives -1.
        for (std::uint32_t start = 0; start <= text.size() + 1; ++start) {
            // An empty text leaves an empty field between two spaces. The oracle splits on single
            // spaces, so the later fields keep their positions.
            const std::string arguments = hexOf(text) + " " + hexOf(needle) + " " + std::to_string(start);
            check.add("find " + arguments,
                      std::to_string(StringCore::indexOf(units<T>(text), units<T>(needle), double(start))));
            // Here start is a distance from the end. For "abcabc" and "abc", distance 0 finds 3;
            // distance 1 leaves only the first five bytes to search and finds 0.
            check.add("rfind " + arguments, std::to_string(StringCore::lastIndexOf(
                                                units<T>(text), units<T>(needle), double(start))));
        }
    }
    for (const auto& [text, separator] : splitCases) {
        check.add("split " + hexOf(text) + " " + hexOf(separator),
                  show(StringCore::split(units<T>(text), units<T>(separator))));
    }
    // The byte family also trims CR and LF, the wider ones only blanks and tabs, so Python must be
    // given the matching set.
    const std::string trimSet = StringCore::isByteText<T> ? " \t\r\n" : " \t";
    for (const char* text : trimCases) {
        check.add("strip " + hexOf(text) + " " + hexOf(trimSet), show(StringCore::trim(units<T>(text))));
    }
    for (const auto& c : replaceCases) {
        check.add("replace " + hexOf(c.text) + " " + hexOf(c.what) + " " + hexOf(c.with),
                  show(StringCore::replace(units<T>(c.text), units<T>(c.what), units<T>(c.with))));
    }
    for (const char* text : caseCases) {
        check.add("upper " + hexOf(text), show(StringCore::toUpperCaseAscii(units<T>(text))));
        check.add("lower " + hexOf(text), show(StringCore::toLowerCaseAscii(units<T>(text))));
    }
    // The first text needs its explicit length, since it would otherwise end at the leading NUL.
    for (const std::string& text : {std::string("\0\xAB", 2), std::string(), std::string("Az\xFF\x10")}) {
        check.add("hex " + hexOf(text), bytesOf(StringCore::toHexUppercase(units<T>(text))));
    }
    // All comparisons of this test happen inside verify(). Without Python nothing was compared, so
    // the test must show as skipped and not as passed.
    if (!check.verify()) {
        GTEST_SKIP() << "python3 is not available";
    }
}

// The rules every family shares where Python has no counterpart: NaN arguments, counts, the wildcard match,
// empty separators and search texts, and the C escapes of units up to 255.
TYPED_TEST(SharedAlgorithms, RulesWithoutAPythonCounterpart) {
    using T = TypeParam;
    const auto u = [](const std::string& text) { return units<T>(text); };
    const TString<T> hello = u("hello");
    // Results are turned into text so that numbers, texts and piece lists fit one table. The
    // second substring number is a length: (1,2) takes "el", while a NaN, infinite, negative or
    // too large length takes the rest. Splitting by an empty separator gives empty pieces only,
    // two more than the text has units: four for "ab", two for an empty text.
    const struct {
        const char* what;
        std::string actual;
        std::string expected;
    } table[] = {
        {"indexOf NaN start", std::to_string(StringCore::indexOf(u("abc"), u("a"), missing)), "0"},
        {"indexOf infinite start", std::to_string(StringCore::indexOf(u("abc"), u("a"), infinity)), "0"},
        {"indexOf fractional start", std::to_string(StringCore::indexOf(u("abc"), u("c"), 1.9)), "2"},
        {"lastIndexOf missing start", std::to_string(StringCore::lastIndexOf(u("abcabc"), u("abc"), missing)),
         "3"},
        {"lastIndexOf '' missing start", std::to_string(StringCore::lastIndexOf(u("abc"), u(""), missing)),
         "3"},
        {"substring(1)", show(StringCore::substring(hello, 1, missing)), hexOf("ello")},
        {"substring(1,2)", show(StringCore::substring(hello, 1, 2)), hexOf("el")},
        {"substring(3,100)", show(StringCore::substring(hello, 3, 100)), hexOf("lo")},
        {"substring(1,-1)", show(StringCore::substring(hello, 1, -1)), hexOf("ello")},
        {"substring(9,1)", show(StringCore::substring(hello, 9, 1)), ""},
        {"substring(1,0)", show(StringCore::substring(hello, 1, 0)), ""},
        {"substring(1.9,2.9)", show(StringCore::substring(hello, 1.9, 2.9)), hexOf("el")},
        {"substring(0,Infinity)", show(StringCore::substring(hello, 0, infinity)), hexOf("hello")},
        {"substring(5)", show(StringCore::substring(hello, 5, missing)), ""},
        {"split ab by ''", show(StringCore::split(u("ab"), u(""))), "[,,,]"},
        {"split '' by ''", show(StringCore::split(u(""), u(""))), "[,]"},
        {"replace with empty what", show(StringCore::replace(u("abc"), u(""), u("x"))), hexOf("abc")},
        {"encodeC", show(StringCore::encodeC(u("a\"\n\x01"))), hexOf("\"a\\\"\\n\\x01\"")},
        {"encodeCX quote", show(StringCore::encodeCX(u("'"))), hexOf("'")},
        {"encodeCX E9", show(StringCore::encodeCX(u("\xE9"))), hexOf("\\xE9")},
        {"encodeCX controls", show(StringCore::encodeCX(u("\\\t\r\x7F\x1F~ "))),
         hexOf("\\\\\\t\\r\\x7F\\x1F~ ")},
        {"encodeC empty", show(StringCore::encodeC(u(""))), hexOf("\"\"")},
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.actual, row.expected) << row.what;
    }
}

TYPED_TEST(SharedAlgorithms, WildcardMatch) {
    using T = TypeParam;
    // A pattern must use up the text exactly: "*bc" fails on "ab" because after the b nothing is
    // left for the c, while "*?" matches "abc" with the star covering two letters.
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } table[] = {
        {"File.TXT", "*.txt", true}, // letters after a star compare without regard to case too
        {"FILE.TXT", "file.txt", true},
        {"abc", "a?c", true},
        {"a.txt.bak", "*.txt", false}, // the whole text must match
        {"abc", "*", true},
        {"", "", true},
        {"abc", "*?", true},
        {"ab", "*bc", false},
        {"abc", "", false},
        {"ABC", "a*", true},
        {"", "*", true}, // a star matches an empty rest
        {"abc", "abc*", true},
    };
    for (const auto& row : table) {
        EXPECT_EQ(StringCore::matchAscii(units<T>(row.text), units<T>(row.pattern)), row.matches)
            << row.text << " ~ " << row.pattern;
    }
}

// Python's fnmatch on ASCII-lowered texts is the same match where patterns hold no "[". Random short
// texts and patterns over a few letters of both cases reach the backtracking paths.
TYPED_TEST(SharedAlgorithms, WildcardMatchAgreesWithPython) {
    using T = TypeParam;
    // The fixed seed makes each unit type draw the same texts and patterns, so failures repeat and
    // the cached Python answers can be reused.
    std::mt19937 random(19);
    const auto pick = [&random](const char* alphabet, std::size_t most) {
        const std::size_t size = std::strlen(alphabet);
        // The length is drawn first and may be 0, so empty texts and empty patterns occur too.
        std::string out(random() % (most + 1), ' ');
        for (char& c : out) {
            c = alphabet[random() % size];
        }
        return out;
    };
    OracleCheck check;
    for (int n = 0; n < 600; ++n) {
        // Text and pattern are drawn in separate statements, which fixes the order in which they
        // use up the random numbers.
        const std::string text = pick("aAb.", 9);
        const std::string pattern = pick("aBb.*?", 6);
        const bool ours = StringCore::matchAscii(units<T>(text), units<T>(pattern));
        check.add("match " + hexOf(text) + " " + hexOf(pattern), ours ? "true" : "false");
    }
    if (!check.verify()) {
        GTEST_SKIP() << "python3 is not available";
    }
}

// A long text against patterns that make a star take more over and over still ends at once.
TYPED_TEST(SharedAlgorithms, WildcardMatchOnLongTexts) {
    using T = TypeParam;
    // The only b stands at the very end. In the last pattern the 40 letters fit at almost every
    // position, yet the match must fail since nothing follows that b.
    const TString<T> text = units<T>(std::string(200000, 'a') + "b");
    EXPECT_TRUE(StringCore::matchAscii(text, units<T>("*a*a*a*a*a*a*a*a*b")));
    EXPECT_FALSE(StringCore::matchAscii(text, units<T>("*a*a*a*a*a*a*a*a*c")));
    EXPECT_FALSE(StringCore::matchAscii(text, units<T>("*" + std::string(40, 'a') + "ba")));
}

// Counted operations take NUL units like any other; the NUL-ended ones stop at the first.
TYPED_TEST(SharedAlgorithms, NulUnits) {
    using T = TypeParam;
    // The length is passed along because a plain C string would be cut at its first NUL.
    const auto u = [](const char* text, std::size_t length) { return units<T>(std::string(text, length)); };
    EXPECT_EQ(bytesOf(StringCore::toUpperCaseAscii(u("a\0b", 3))), "A");
    EXPECT_EQ(bytesOf(StringCore::toLowerCaseAscii(u("A\0B", 3))), "a");
    EXPECT_EQ(bytesOf(StringCore::trim(u(" a\0 b", 5))), "a");
    EXPECT_EQ(StringCore::indexOf(u("xa\0b", 4), u("a\0c", 3), 0), 1); // the comparison stops at the NULs
    // Both the replacement and the part before a match are copied by count, so their NULs stay;
    // only the tail after the last match is NUL-ended.
    EXPECT_EQ(bytesOf(StringCore::replace(u("xa", 2), u("x", 1), u("y\0", 2))), std::string("y\0a", 3));
    EXPECT_EQ(bytesOf(StringCore::replace(u("ab\0c", 4), u("zz", 2), u("y", 1))),
              "ab"); // the tail ends at NUL
    EXPECT_EQ(bytesOf(StringCore::replace(u("x\0y", 3), u("y", 1), u("z", 1))), std::string("x\0z", 3));
    EXPECT_EQ(bytesOf(StringCore::substring(u("a\0b", 3), 1, 2)), std::string("\0b", 2));
    // The first piece keeps its NUL and shows as 6100.
    EXPECT_EQ(show(StringCore::split(u("a\0,b", 4), u(",", 1))), "[6100,62]");
    EXPECT_EQ(bytesOf(StringCore::toHexUppercase(u("\0", 1))), "00");
    EXPECT_EQ(bytesOf(StringCore::encodeCX(u("\0", 1))), "\\x00");
    EXPECT_TRUE(StringCore::matchAscii(u("ab\0c", 4), u("AB", 2)));
    EXPECT_EQ(StringCore::getElement(u("a\0b", 3), 2), 'b');
}

TEST(ByteStrings, FamilyRules) {
    const auto s = [](const std::string& text) { return units<char>(text); };
    // Elements of byte strings are signed: E9 is 233, less 256 gives -23. Fractions are dropped
    // before the range check, so index 2.5 of "ab" is 2, already past the end, and gives 0.
    const struct {
        const char* what;
        std::int64_t actual;
        std::int64_t expected;
    } numbers[] = {
        {"indexOf negative start counts as 0", StringCore::indexOf(s("abc"), s("c"), -5), 2},
        {"indexOf -0 start", StringCore::indexOf(s("abc"), s("a"), -0.0), 0},
        {"lastIndexOf negative distance counts as 0", StringCore::lastIndexOf(s("abc"), s("c"), -1), 2},
        {"getElement E9 is signed", StringCore::getElement(s("\xE9"), 0), -23},
        {"getElement FF", StringCore::getElement(s("\xFF"), 0), -1},
        {"getElement 7F", StringCore::getElement(s("\x7F"), 0), 127},
        {"getElement at the length", StringCore::getElement(s("ab"), 2), 0},
        {"getElement past the length", StringCore::getElement(s("ab"), 2.5), 0},
        {"getElement -1", StringCore::getElement(s("ab"), -1), 0},
        {"getElement -0", StringCore::getElement(s("ab"), -0.0), 0},
        {"getElement NaN", StringCore::getElement(s("ab"), missing), 0},
        {"getElement Infinity", StringCore::getElement(s("ab"), infinity), 0},
        {"getElement 1.9", StringCore::getElement(s("ab"), 1.9), 'b'},
    };
    for (const auto& row : numbers) {
        EXPECT_EQ(row.actual, row.expected) << row.what;
    }
    // A negative begin counts as 0 and doesn't shorten the length, so two bytes are taken.
    EXPECT_EQ(bytesOf(StringCore::substring(s("abc"), -1, 2)), "ab");
    EXPECT_EQ(bytesOf(StringCore::trim(s("  a b \r\n"))), "a b");
}

// Every byte written by encodeC reads back to itself, through the script's own tokenizer and through
// Python's byte-string literals.
TEST(ByteStrings, EscapesReadBackToTheSameBytes) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    // The written-out \x41 must come back as four characters, not as "A". The C++ literal is split
    // before the 7, as \x017 would be read as one escape.
    all += "\\x41\x01"
           "7"; // an escape followed by a hexadecimal digit must not swallow it
    const std::string literal = bytesOf(StringCore::encodeC(units<char>(all)));
    SourceText source(literal);
    source.start();
    // A failed read ends the test here, before source.text() is compared.
    ASSERT_TRUE(source.token.readString());
    EXPECT_EQ(valuesOf(source.text()), valuesOf(all));

    OracleCheck check;
    // encodeC supplies the quotes itself, so the oracle only puts a b in front and evaluates the
    // result as a bytes literal.
    check.add("literal " + hexOf(literal), hexOf(all));
    if (!check.verify()) {
        GTEST_SKIP() << "python3 is not available";
    }
}

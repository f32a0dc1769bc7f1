/*
 * Checks the reader that turns source text into tokens, byte by byte. The table tests print a
 * whole text as one line: 1 marks an identifier, 3 a whole number, 4 a hexadecimal one and 5 one
 * with a point; other characters stand in brackets, and !string marks a string that could not be
 * read. Other tests call single methods on a SourceText, which holds the token, its input and the
 * recorded place. Each test calls start() before its first read.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "tests/base/datastructures/string-text.hpp"
#include "tests/script/compiler/source-text.hpp"

namespace Nuvra::Script {
namespace {

using Testing::MatchCase;
using Testing::printable;
using Testing::SourceText;

std::string tokenize(const std::string& text) {
    return SourceText(text).start().tokens();
}

// text is a C string, so a case cannot hold a zero byte; the random test below covers that byte.
struct TokenCase {
    const char* text;
    const char* tokens;
};

void expectTokens(const std::vector<TokenCase>& cases) {
    for (const TokenCase& c : cases) {
        EXPECT_EQ(tokenize(c.text), c.tokens) << "source: " << printable(c.text);
    }
}

// Tokens keep their source text, so 007 stays 007. A number cannot start with a point and has no
// exponent: .5 is a point and 5, and 1e5 is 1 followed by the name e5. A second point ends a
// number, as in 12.5.1. A hexadecimal token runs on through letters, so 0x1g is one token, and 0x
// alone is one as well.
TEST(Token, IdentifiersAndNumbers) {
    expectTokens({
        {"x = 0x10 + 1;", "1:x [=] 4:0x10 [+] 3:1 [;]"},
        {"0x1g 0xFF/**/0x", "4:0x1g 4:0xFF 4:0x"},
        {"0 5 007 0.25 3. 12.5.1", "3:0 3:5 3:007 5:0.25 5:3. 5:12.5 [.] 3:1"},
        {".5 -1 1e5", "[.] 3:5 [-] 3:1 3:1 1:e5"},
        {"returnx _a1 B2c $x", "1:returnx 1:_a1 1:B2c [$] 1:x"},
        {"x0", "1:x0"},
        {"0", "3:0"},
        {"0x", "4:0x"},
    });
}

// Bytes of 0x80 and above are ordinary characters, never part of a name or a number.
TEST(Token, HighBytesAreOrdinaryCharacters) {
    // The literals are split after \xFF because a hex escape in C++ takes in every hex digit that
    // follows, here the 3.
    expectTokens({
        {"caf\xC3\xA9 x", "1:caf [\\xC3] [\\xA9] 1:x"},
        {"12\xFF"
         "3",
         "3:12 [\\xFF] 3:3"},
        {"\x80\x80", "[\\x80] [\\x80]"},
    });
}

TEST(Token, WhiteSpaceCommentsAndByteOrderMarks) {
    expectTokens({
        {" \t\r\n a\n", "1:a"},
        {"a\fb\vc", "1:a [\\x0C] 1:b [\\x0B] 1:c"},
        {"a/* c **/b // x\r\nc//end", "1:a 1:b 1:c"},
        {"/* a **/ x", "1:x"},
        {"/*/ x */y", "1:y"},
        {"a /* never closed", "1:a"},
        {"a / b /", "1:a [/] 1:b"},
        {"\xEF\xBB\xBF"
         "a\xEF\xBB\xBF b\xEF\xBB\xBF\xEF\xBB\xBF/**/c",
         "1:a 1:b 1:c"},
        {"a \xEF b", "1:a [\\xEF] 1:b"},
        {"a\xEF\xBB", "1:a [\\xEF] [\\xBB]"},
        {"", ""},
    });
}

// Expected bytes of the \u cases are what Python's json module gives, encoded as UTF-8.
TEST(Token, StringEscapes) {
    // bytes is a std::string because some expected results contain a zero byte.
    struct Case {
        const char* literal;
        std::string bytes;
    };
    const Case cases[] = {
        {R"("plain 'x'")", "plain 'x'"},
        {R"('say "hi"')", "say \"hi\""},
        {R"('\"\'\/\\')", "\"'/\\"},
        {R"('\b\f\n\r\t\v')", "\b\f\n\r\t\v"},
        {"'line\nbreak'", "line\nbreak"},
        {R"('\101')", "A"},
        {R"('\x41')", "A"},
        {R"('\u0041')", "A"},
        {R"('\u00e9\u20AC')", "\xC3\xA9\xE2\x82\xAC"},
        {R"('\ud83d\ude00')", "\xF0\x9F\x98\x80"},
        {R"('\u0000')", std::string(1, '\0')},
        {R"('\377\0')", std::string("\xFF") + '\0'},
        // Each escape takes only its own digits; what follows is read as text.
        {R"('\1234')", "S4"},
        {R"('\08')", std::string(1, '\0') + "8"},
        {R"('\x4g')", "\x04g"},
        {R"('\x414')", "A4"},
        {R"('\u41z')", "Az"},
        {R"('\u00411')", "A1"},
        // Lone surrogates become "?"; a unit after a lone high surrogate keeps its own meaning.
        {R"('\ud83d')", "?"},
        {R"('\ude00x')", "?x"},
        {R"('\ud83dA')", "?A"},
        {R"('\ud83d\n')", "?\n"},
        {R"('\ud83d\u0041')", "?A"},
        {R"('\ud83d\ud83d\ude00')", "?\xF0\x9F\x98\x80"},
        {R"('\uFFFF\uFFFE')", "\xEF\xBF\xBF\xEF\xBF\xBE"},
    };
    for (const Case& c : cases) {
        // The word after the literal shows that reading stops at the closing quote and then skips
        // the space, which leaves n as the current character.
        SourceText source(std::string(c.literal) + " next");
        source.start();
        ASSERT_TRUE(source.token.readString()) << c.literal;
        EXPECT_EQ(source.token.type, TokenString);
        EXPECT_EQ(printable(source.text()), printable(c.bytes)) << c.literal;
        EXPECT_EQ(source.input.current(), 'n') << c.literal;
    }
}

TEST(Token, BadStringsFailWithoutCrashing) {
    expectTokens({
        {"'abc", "!string"},
        {"a 'abc\\", "1:a !string"},
        {"'\\q' x", "!string"},
        {"'\\x' x", "!string"},
        {"'\\u' x", "!string"},
        {"'\\uzz' x", "!string"},
        {"'\\4' x", "!string"},
        {"'\\u12", "!string"},
        {"'\\ud83d\\", "!string"},
        {"'\\ud83d", "!string"},
        {"'\\x4", "!string"},
        {"\"mixed'", "!string"},
    });
}

// A failed match consumes nothing, so the whole word can still be read as a name: returnx stays
// one identifier. Case counts, and a word cut short by the end of the text does not match.
TEST(Token, KeywordsMatchWholeWordsOnly) {
    // After the call: the tokens that follow.
    const MatchCase cases[] = {
        {"true", "true", true, ""},
        {"true;", "true", true, "[;]"},
        {"return x", "return", true, "1:x"},
        {"returnx", "return", false, "1:returnx"},
        {"tru", "true", false, "1:tru"},
        {"ret(", "return", false, "1:ret [(]"},
        {"Return", "return", false, "1:Return"},
        {"1", "true", false, "3:1"},
    };
    for (const MatchCase& c : cases) {
        SourceText source(c.text);
        source.start();
        EXPECT_EQ(source.token.matchKeyword(c.word), c.matched) << c.text;
        EXPECT_EQ(source.tokens(), c.after) << c.text;
    }
}

TEST(Token, LookAheadConsumesNothing) {
    // peekThreeChars is given two characters and expects "=" as the third. peekShiftAssign accepts
    // only the full ">>>=", not ">>=" or ">>>".
    struct Case {
        const char* text;
        bool twoChars;   // "+" "="
        bool threeChars; // "<" "<" "="
        bool shiftAssign;
    };
    const Case cases[] = {
        {"+=", true, false, false},   {"+", false, false, false},   {"<<=", false, true, false},
        {"<<", false, false, false},  {">>>=", false, false, true}, {">>>", false, false, false},
        {">>=", false, false, false}, {"x", false, false, false},
    };
    for (const Case& c : cases) {
        SourceText source(c.text);
        source.start();
        EXPECT_EQ(source.token.peekTwoChars('+', '='), c.twoChars) << c.text;
        EXPECT_EQ(source.token.peekThreeChars('<', '<'), c.threeChars) << c.text;
        EXPECT_EQ(source.token.peekShiftAssign(), c.shiftAssign) << c.text;
        EXPECT_EQ(source.remaining(), c.text);
    }
}

// A successful match also skips the white space after it, so after += the current character is the
// next +. A pair that matches only in its first character consumes nothing.
TEST(Token, CharacterMatches) {
    SourceText source("+= +x ( )");
    source.start();
    Token& token = source.token;
    EXPECT_FALSE(token.matchTwoChars('-', '='));
    EXPECT_TRUE(token.matchTwoChars('+', '='));
    EXPECT_EQ(source.input.current(), '+');
    EXPECT_FALSE(token.matchTwoChars('+', '='));
    EXPECT_EQ(source.input.current(), '+');
    EXPECT_TRUE(token.readChar('+'));
    EXPECT_EQ(source.input.current(), 'x');
    EXPECT_FALSE(token.matchChar('('));
    // Reading from the input directly skips no white space, so skip() is needed before the bracket
    // can match.
    source.input.read();
    token.skip();
    EXPECT_TRUE(token.matchChar('('));
    EXPECT_TRUE(token.matchChar(')'));
    EXPECT_TRUE(source.input.atEnd());
    // The end of the text must not pass for a zero character.
    EXPECT_FALSE(token.matchChar(0));
}

// The recorded place is the one just after the last token consumed; an identifier or a
// hexadecimal number that ends the text records nothing.
TEST(Token, SkipRecordsThePlaceAfterTheLastToken) {
    SourceText source("ab cd\n  ef");
    source.start();
    EXPECT_EQ((std::array{source.position, source.line, source.column}), (std::array{1, 1, 2}));
    Token& token = source.token;
    ASSERT_TRUE(token.readIdentifier());
    EXPECT_EQ((std::array{source.position, source.line, source.column}), (std::array{3, 1, 4}));
    token.reset();
    ASSERT_TRUE(token.readIdentifier());
    EXPECT_EQ((std::array{source.position, source.line, source.column}), (std::array{6, 2, 0}));
    token.reset();
    ASSERT_TRUE(token.readIdentifier());
    EXPECT_EQ(source.text(), "ef");
    EXPECT_EQ((std::array{source.position, source.line, source.column}), (std::array{6, 2, 0}));
}

// A byte-order mark restarts skipping, so the place after it is recorded.
TEST(Token, ByteOrderMarkMovesTheRecordedPlace) {
    // Without the restart the place would be 2, just after a; the mark moves it to 6, where the
    // space behind the mark has been read.
    SourceText source("a \xEF\xBB\xBF b");
    source.start();
    ASSERT_TRUE(source.token.readIdentifier());
    EXPECT_EQ(source.position, 6);
    EXPECT_EQ(source.input.current(), 'b');
}

TEST(Token, ResetSharingAndAssignment) {
    SourceText source("first second;");
    source.start();
    Token& token = source.token;
    ASSERT_TRUE(token.readIdentifier());
    // The text handed out must still read "first" after the token is assigned and reset below.
    const Token::Text handedOut = token.text;
    token.precedence = 3;
    token.instructionKind = 11;

    Token lookAhead;
    // Both tokens now read from one input and record into the same place, so what lookAhead reads
    // is consumed for token as well. Its own type stays TokenNone until it reads something.
    lookAhead.shareInput(token);
    EXPECT_EQ(lookAhead.input(), &source.input);
    EXPECT_EQ(lookAhead.type, TokenNone);
    ASSERT_TRUE(lookAhead.readIdentifier());
    EXPECT_EQ(source.position, 13); // recorded through the shared outputs

    // assign takes over the precedence along with the text, so the 3 set above becomes 0. The
    // later reset of token must leave the text of lookAhead alone.
    token.assign(lookAhead);
    EXPECT_TRUE(token.isText("second"));
    EXPECT_FALSE(token.isText("secon"));
    EXPECT_EQ(token.precedence, 0u);
    token.reset();
    EXPECT_TRUE(token.isText(""));
    EXPECT_EQ(textOf(handedOut), "first");
    EXPECT_TRUE(lookAhead.isText("second"));
}

// Arbitrary bytes never crash the reader or read out of bounds (the sanitizer build checks the
// latter); every read ends at the end of the text.
TEST(Token, ArbitraryBytesEndCleanly) {
    static constexpr char symbols[] = "\"'\\/*0123xuU89aAfF_. \n\r\t\xEF\xBB\xBF\x80\xFF\0<>=+";
    // The length is passed because the alphabet contains a zero byte; the subtraction drops only
    // the terminator.
    const std::string alphabet(symbols, sizeof symbols - 1);
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 generator(20261217);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = generator() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[generator() % alphabet.size()];
        }
        SourceText source(text);
        source.start();
        for (std::size_t steps = 0; !source.input.atEnd(); ++steps) {
            // Each turn must consume at least one character; a reader that stands still would
            // otherwise loop for ever.
            ASSERT_LE(steps, text.size() + 1) << printable(text);
            Token& token = source.token;
            token.reset();
            token.peekShiftAssign();
            token.matchKeyword("true");
            // A bad string returns false but leaves the type at TokenString, so it counts as
            // progress. The type must be tested after readString has run. When nothing matched,
            // one character is read by hand.
            if (!token.readIdentifier() && !token.readNumber() && !token.readString() &&
                token.type != TokenString && !token.matchTwoChars('<', '=')) {
                source.input.read();
                token.skip();
            }
        }
    }
}

// Each mark restarts skipping, so a reader that called itself for each one would need 200000
// nested calls here.
TEST(Token, LongRunsOfMarksAndCommentsDoNotExhaustTheStack) {
    std::string marks;
    for (int i = 0; i < 200000; ++i) {
        marks += "\xEF\xBB\xBF/**/";
    }
    EXPECT_EQ(tokenize(marks + "x"), "1:x");
}

} // namespace
} // namespace Nuvra::Script

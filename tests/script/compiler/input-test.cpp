/*
 * Pins down how Input hands out characters: the counting of positions, lines and columns, the end
 * of the text, pushed-back characters and literal matching. Most tests wrap a text in a
 * SourceText, move its input by read, push or matchLiteral, and compare the state after the step.
 * Reading uses the input up, so checks of the end state come after the call that drains it. The
 * last test runs one fixed sequence of steps over a streamed and an in-place reading of the same
 * text and compares the two records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/compiler/source-text.hpp"

namespace Nuvra::Script {
namespace {

using Testing::MatchCase;
using Testing::SourceText;

struct Place {
    char current;
    int32_t position;
    int32_t line;
    int32_t column;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << "'" << p.current << "' pos " << p.position << " line " << p.line << " col " << p.column;
}

// Takes each snapshot after a successful read, so the failing read at the end adds no entry and
// leaves the input drained.
std::vector<Place> readAll(Input& input) {
    std::vector<Place> places;
    while (input.read()) {
        places.push_back({input.current(), input.position(), input.line(), input.column()});
    }
    return places;
}

TEST(Input, StartsBeforeTheFirstCharacter) {
    SourceText source("a");
    EXPECT_EQ(source.input.current(), 0);
    EXPECT_EQ(source.input.position(), 0);
    EXPECT_EQ(source.input.line(), 1);
    EXPECT_EQ(source.input.column(), 1);
    EXPECT_FALSE(source.input.endFlag());
}

// The first line starts at column 2 and later lines at column 1: a newline sets the column to 0.
TEST(Input, CountsPositionsLinesAndColumns) {
    SourceText source("ab\ncd\r\n\ne");
    const std::vector<Place> expected{
        {'a', 1, 1, 2},  {'b', 2, 1, 3},  {'\n', 3, 2, 0}, {'c', 4, 2, 1}, {'d', 5, 2, 2},
        {'\r', 6, 2, 3}, {'\n', 7, 3, 0}, {'\n', 8, 4, 0}, {'e', 9, 4, 1},
    };
    EXPECT_EQ(readAll(source.input), expected);
    EXPECT_TRUE(source.input.endFlag());
    EXPECT_TRUE(source.input.atEnd());
    EXPECT_EQ(source.input.current(), 0);
}

TEST(Input, EmptyTextEndsAtTheFirstReadForGood) {
    SourceText source("");
    EXPECT_FALSE(source.input.read());
    EXPECT_EQ(source.input.current(), 0);
    EXPECT_TRUE(source.input.endFlag());
    EXPECT_FALSE(source.input.read());
    EXPECT_EQ(source.input.position(), 0);
}

TEST(Input, WithoutStreamEveryReadFails) {
    Input input;
    EXPECT_FALSE(input.read());
    EXPECT_TRUE(input.endFlag());
}

TEST(Input, PushedCharactersComeBackLastFirstWithoutCounting) {
    SourceText source("abc");
    source.input.read();
    source.input.read();
    EXPECT_TRUE(source.input.push()); // b
    source.input.setCurrent('x');
    EXPECT_TRUE(source.input.push());
    // 'y' is current but not pushed, so the next read replaces it with 'x' and the one after gives
    // 'b'. Both keep position 2; only 'c', which comes from the text, moves on to 3.
    source.input.setCurrent('y');
    const std::vector<Place> expected{{'x', 2, 1, 3}, {'b', 2, 1, 3}, {'c', 3, 1, 4}};
    EXPECT_EQ(readAll(source.input), expected);
}

TEST(Input, ThirtyThirdPushIsRefusedAndTheCharacterLost) {
    SourceText source("z");
    // The 32 pushes run from 'A' to 'A' + 31, the backquote, so the replay starts there; 'z' has
    // not been read yet and comes last.
    for (int i = 0; i < Input::pushBackCapacity; ++i) {
        source.input.setCurrent(static_cast<char>('A' + i));
        ASSERT_TRUE(source.input.push());
    }
    source.input.setCurrent('!');
    EXPECT_FALSE(source.input.push());
    EXPECT_EQ(source.input.pushBackCount(), Input::pushBackCapacity);
    std::string replay;
    while (source.input.read()) {
        replay += source.input.current();
    }
    EXPECT_EQ(replay, "`_^]\\[ZYXWVUTSRQPONMLKJIHGFEDCBAz");
}

// A failed match leaves the input reading exactly as before, also when the text ends inside it.
TEST(Input, MatchLiteral) {
    // After the call: the current character and everything readable after it.
    const MatchCase cases[] = {
        {"abcd", "abc", true, "d"},
        {"abc", "abc", true, ""},
        {"abxd", "abc", false, "abxd"},
        {"ab", "abc", false, "ab"},
        {"xbc", "abc", false, "xbc"},
        {"\xEF\xBB\xBFz", "\xEF\xBB\xBF", true, "z"},
        {"\xEFz", "\xEF\xBB\xBF", false, "\xEFz"},
    };
    for (const MatchCase& c : cases) {
        SourceText source(c.text);
        // matchLiteral compares from the current character on, so the first character must be read
        // before the call.
        source.input.read();
        EXPECT_EQ(source.input.matchLiteral(c.word), c.matched) << c.text;
        EXPECT_EQ(source.remaining(), c.after) << c.text;
        EXPECT_TRUE(source.input.atEnd());
    }
}

// What a reader of the input sees through a run of reads, give-backs and literal tests, one
// entry per step: the answer, the current character and the counters.
std::string trace(Input& input) {
    std::string out;
    // The step runs while the argument is evaluated, so the entry shows the state after it. The
    // first read of "x+=1;" gives an entry that begins 1'x'1,1,2; a $ marks atEnd and a ! marks
    // endFlag.
    auto note = [&](bool answer) {
        out += std::to_string(answer) + "'" + Testing::printable(std::string(1, input.current())) + "'" +
               std::to_string(input.position()) + "," + std::to_string(input.line()) + "," +
               std::to_string(input.column()) + (input.atEnd() ? "$" : "") + (input.endFlag() ? "!" : "") +
               " ";
    };
    note(input.read());
    note(input.matchLiteral("x+="));
    note(input.peekLiteral("1;"));
    note(input.matchLiteral(""));
    note(input.peekLiteral(""));
    note(input.push());
    input.setCurrent('q');
    note(input.read());
    while (!input.atEnd()) {
        // The read runs only when the match fails, so each pass moves forward. With the first
        // newline of "\n\n/" current, the match fails on its second character and the read steps
        // on; from the second newline it succeeds.
        note(input.matchLiteral("\n/") || input.read());
    }
    note(input.read());
    note(input.matchLiteral("a"));
    return out;
}

// Compiled texts are read in place; they must read exactly as through a memory stream.
TEST(Input, TextReadInPlaceReadsAsThroughAStream) {
    const char* texts[] = {"", "x", "x+=1;", "x+=1;\n/ c\r\n\n\xEFy", "x-", "\n\n/"};
    for (const char* text : texts) {
        SourceText streamed(text);
        Input inPlace{std::string_view(text)};
        EXPECT_EQ(trace(inPlace), trace(streamed.input)) << Testing::printable(text);
    }
}

} // namespace
} // namespace Nuvra::Script

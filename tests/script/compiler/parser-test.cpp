/*
 * Checks what the parser emits for valid source and what it reports for broken source. Valid cases
 * compare the instructions as opcode numbers in the order they run, with an operand after a colon
 * and a jump target after >@. Error cases compare the message and the place at which reading had
 * arrived. The last tests feed very deep, foreign and random texts, where the only demand is that
 * compiling ends with a result and a matching error.
 */
#include "script/runtime/value/script-context.hpp"
#include "tests/script/compiler/disassembler.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace Nuvra::Script {
namespace {

using Testing::compileText;
using Testing::listing;

using ParserTest = Testing::CompilerTest;

// Code is in postfix order, so the order of the operators shows the grouping. In a - b * c + d the
// 14 of the product comes before the 12 of the subtraction. 1 - 2 - 3 applies 12 before 3 is
// pushed, which gives -1 and then -4, while x = y = 3 pushes both references first and stores from
// right to left.
TEST_F(ParserTest, PrecedenceAndAssociativity) {
    // && (26) and || (24) come after both operands and have no jump, so both sides are evaluated.
    // Only the conditional operator jumps: in c ? 1 : 2 the 49 at index 2 goes to the second value
    // at 5, and the 50 at index 4 skips it to 6.
    expectListings({
        {"x = a - b * c + d;", "77:x 4:a 4:b 4:c 14 12 4:d 11 8 57"},
        {"x = 1 - 2 - 3;", "77:x 5:1 5:2 12 5:3 12 8 57"},
        {"x = y = 3;", "77:x 77:y 5:3 8 8 57"},
        {"x = i < n - 1 && y;", "77:x 4:i 4:n 5:1 12 21 4:y 26 8 57"},
        {"x = a || b && c | d ^ e & f;", "77:x 4:a 4:b 4:c 4:d 4:e 4:f 27 32 25 26 24 8 57"},
        {"x = a == b != c === d !== e;", "77:x 4:a 4:b 9 4:c 17 4:d 10 4:e 18 8 57"},
        {"x = a << 1 >> 2 >>> 3 <= b;", "77:x 4:a 5:1 29 5:2 30 5:3 31 4:b 20 8 57"},
        {"x = a / b % c > d >= e;", "77:x 4:a 4:b 15 4:c 16 4:d 23 4:e 22 8 57"},
        {"x = k in o instanceof F;", "77:x 4:k 4:o 45 4:F 79 8 57"},
        {"x ^= 1; x >>>= 2; x <<= 3; x %= 4;", "77:x 5:1 43 57 77:x 5:2 42 57 77:x 5:3 40 57 77:x 5:4 35 57"},
        {"x += 1; x -= 1; x *= 2; x /= 2; x |= 1; x &= 1; x >>= 1;",
         "77:x 5:1 33 57 77:x 5:1 34 57 77:x 5:2 37 57 77:x 5:2 36 57 77:x 5:1 38 57 77:x 5:1 39 57 77:x 5:1 "
         "41 57"},
        // The conditional operator is compiled into jumps.
        {"x = c ? 1 : 2;", "77:x 4:c 49>@5 5:1 50>@6 5:2 1 8 57"},
        {"x = a ? b ? 1 : 2 : 3;", "77:x 4:a 49>@10 4:b 49>@7 5:1 50>@8 5:2 1 50>@11 5:3 1 8 57"},
    });
}

// Several forms are shorthand. -y is 0 - y, and a leading dot means a member of this, hence the 65
// before .a.b. A hole in an array literal appends nothing, so [1,,2] has two elements, and object
// literals accept missing or repeated commas. 0x without digits is 0, and a hexadecimal number
// that is too large stops at about 4.29497e+09.
TEST_F(ParserTest, OperandsAndPrefixOperators) {
    expectListings({
        {"x = -y;", "77:x 5:0 4:y 12 8 57"},
        {"x = +y; x = !y; x = ~y;", "77:x 4:y 13 8 57 77:x 4:y 19 8 57 77:x 4:y 28 8 57"},
        {"++x; --x;", "77:x 86 57 77:x 88 57"},
        {"x++; x--;", "77:x 87 57 77:x 89 57"},
        {"x = typeof(y);", "77:x 4:y 81 8 57"},
        {"x = 0x1F + 0x + 0xFFFFFFFFF;", "77:x 5:31 5:0 11 5:4.29497e+09 11 8 57"},
        {"x = 'a\\tb'.length;", "77:x 66:\"a\tb\" 46:length 8 57"},
        {"x = 2.5;", "77:x 5:2.5 8 57"},
        {"x = [1,,2];", "77:x 74 5:1 75 5:2 75 8 57"},
        {"x = {a:1 b:'2', 3:c,,};", "77:x 160 99 78:a 5:1 72 99 78:b 66:\"2\" 72 99 78:3 4:c 72 8 57"},
        {"x = [{}][0];", "77:x 74 160 75 5:0 73 8 57"},
        {"x = (a + b).c;", "77:x 4:a 4:b 11 46:c 8 57"},
        {"x = [undefined, null, true, false, NaN, Infinity];",
         "77:x 74 3 75 58 75 100:true 75 100:false 75 5:-nan 75 5:inf 75 8 57"},
        {"x = this; x = self;", "77:x 65 8 57 77:x 121 8 57"},
        {"x = arguments;", "77:x 123 8 57"},
        {"delete o.a.b; delete o[1]; delete .m;", "4:o 46:a 126:b 57 4:o 5:1 125 57 65 126:m 57"},
        {"x = .a.b;", "77:x 65 46:a 46:b 8 57"},
        {"o.a[i].b = 1;", "4:o 46:a 4:i 73 78:b 5:1 8 57"},
    });
}

// 90 opens the argument list and each 91 appends to it, after the callee or object has been
// pushed. A missing comma between arguments is accepted, as in f.call(t, 1 2). f.apply(t) without
// an array appends a new empty one. In new F().g() the construction ends with 104 before g is
// called on its result.
TEST_F(ParserTest, Calls) {
    expectListings({
        // A global called by name loses its push: the call names it.
        {"f(1, 2);", "90 5:1 91 5:2 91 97:f 57"},
        {"o.m(); o.m(1)(2);", "4:o 90 96:m 57 4:o 90 5:1 91 96:m 90 5:2 91 92 57"},
        {"a[0](x);", "4:a 5:0 73 90 4:x 91 92 57"},
        {"f(1).g;", "90 5:1 91 97:f 46:g 57"},
        {"f.call(t, 1 2);", "4:f 4:t 90 5:1 91 5:2 91 94 57"},
        {"f.call(t);", "4:f 4:t 90 94 57"},
        {"f.apply(t);", "4:f 4:t 90 74 91 95 57"},
        {"f.apply(t, a);", "4:f 4:t 90 4:a 91 95 57"},
        {"x = new F(1);", "77:x 160 99 4:F 101 90 5:1 91 93 104 8 57"},
        {"x = new o.F;", "77:x 160 99 4:o 46:F 101 90 93 104 8 57"},
        {"x = new F().g();", "77:x 160 99 4:F 101 90 93 104 90 96:g 8 57"},
    });
}

// Arguments, locals and names of enclosing functions, level by level.
TEST_F(ParserTest, NameResolution) {
    // The operand is the slot, and /1 after it means one function further out: 107:0/1 is argument
    // 0 of the enclosing function. In the first case the body is @3 to @12, both included, and the
    // 50 at index 2 jumps over it to the store at 13. A nested function declaration takes a local
    // slot of its own.
    expectListings({
        {"function f(a) { var b; a = b; }", "77:f 59>@3-@12/h5 50>@13 1 109:0 57 102:0 109:0 8 57 3 60 1 72"},
        {"function f(a) { function g() { return a; } }",
         "77:f 59>@3-@16/h5 50>@17 1 108:0 59>@7-@12/h8 50>@13 1 107:0/1 60 3 60 1 72 3 60 1 72"},
        // A local of the inner function hides an argument of the outer one.
        {"function f(a) { function g() { var a; return a; } }",
         "77:f 59>@3-@18/h1 50>@19 1 108:0 59>@7-@14/h1 50>@15 1 109:0 57 109:0 60 3 60 1 72 3 60 1 72"},
        {"function f() { var v; function g() { v = 1; } }",
         "77:f 59>@3-@20/h1 50>@21 1 109:0 57 108:1 59>@9-@16/h2 50>@17 1 110:0/1 5:1 8 57 3 60 1 72 3 60 1 "
         "72"},
        {"function f() { return arguments; }", "77:f 59>@3-@8/h4 50>@9 1 123 60 3 60 1 72"},
    });
}

TEST_F(ParserTest, HintFlagsOfNestedFunctions) {
    // c reads x through b. The two-level case in NameResolution gives 5 to the function that owns
    // the argument and 8 to the one that reads it; b stands between them and gets 5 + 8 = 13.
    const std::string text =
        "function a(x) { function b() { function c() { return x; } } }"
        "function d() { return this; } function e() { return self; } function g() { yield 1; }";
    const std::string out = listing(text);
    for (const char* flags : {"59>@3-@24/h5", "59>@7-@20/h13", "59>@11-@16/h8", "/h32", "/h64", "/h16"}) {
        EXPECT_NE(out.find(flags), std::string::npos) << flags << " in " << out;
    }
}

TEST_F(ParserTest, ExpressionErrors) {
    // The column is that of the last character read, and the first line starts at column 2. In "x
    // = (1;" the semicolon is the seventh character, so the error is at column 8. On later lines
    // the column equals the count: in "f() >>>= 2;" the = is the eighth character and gives 8.
    expectErrors({
        {"x = (1;", "\")\" expected", 1, 8},
        {"x = a[1;", "\"]\" expected", 1, 9},
        {"f(1, 2;", "\")\" expected", 1, 8},
        {"x = 1 +;", "operand expected", 1, 9},
        {"x = c ? 1;", "\":\" expected", 1, 11},
        {"x = obj.null;", "reserved member name", 1, 14},
        {"x = -(y);", "name or literal expected after prefix operator", 1, 7},
        {"x = !{};", "name or literal expected after prefix operator", 1, 7},
        {"x = typeof y;", "\"(\" expected after typeof", 1, 13},
        {"f.call();", "\"this\" argument expected", 1, 9},
        {"f.apply();", "\"this\" argument expected", 1, 10},
        {"f() = 1;", "reference expected", 1, 7},
        {"true = 1;", "reference expected", 1, 8},
        // Looking ahead for a two-character operator reads no further than its last character.
        {"f()++\n", "reference expected", 1, 6},
        {"f() += 1;", "reference expected", 1, 7},
        {"null++;", "reference expected", 1, 7},
        {"x = 1;\nf() >>>= 2;", "reference expected", 2, 8},
        {"delete x;", "cannot delete a variable", 1, 10},
        {"x = 'abc", "unterminated string", 1, 9},
        {"x = {a:1", "\"}\" expected", 1, 9},
        {"x = [1,\n 2", "\"]\" expected", 2, 2},
        {"x = 1", "\";\" expected", 1, 6},
        {"x y;", "\";\" expected", 1, 4},
    });
}

// Deep input is a compile error where the bound is crossed, not a stack overflow.
TEST_F(ParserTest, NestingIsBounded) {
    for (const char* unit :
         {"(", "[", "{a:", "a = ", "c ? ", "f(", "typeof(", "a[", "function f(){", "if (a) "}) {
        // "if (a) " is a statement and cannot follow "x = "; it is the only unit that starts with
        // an i.
        std::string text = unit[0] == 'i' ? "" : "x = ";
        for (int i = 0; i < 100000; ++i) {
            // Nothing is ever closed, so the depth bound has to stop the parser before it can
            // reach the end of the text and report something else.
            text += unit;
        }
        const Testing::Compiled compiled = compileText(text);
        EXPECT_EQ(compiled.result, 1) << unit;
        EXPECT_EQ(compiled.error, "nesting too deep") << unit;
        EXPECT_EQ(compiled.line, 1);
        EXPECT_GT(compiled.column, 1);
    }
    // Fifty levels must still compile, which keeps the bound from being set too low for real
    // scripts.
    std::string moderate;
    for (int i = 0; i < 50; ++i) {
        moderate += "(";
    }
    moderate = "x = " + moderate + "1" + std::string(50, ')') + ";";
    // Parentheses emit nothing, so the result is the code of x = 1. Here the store is the single
    // 72, where the expectListings cases show 8 57.
    EXPECT_EQ(listing(moderate), "77:x 5:1 72");
}

// Outside input: every source file of the test262 parser suite compiles or fails cleanly. The
// suite is found through TEST262_PARSER_TESTS (the package folder that the test run installs).
TEST_F(ParserTest, Test262ParserSourcesNeverCrash) {
    const char* folder = std::getenv("TEST262_PARSER_TESTS");
    if (folder == nullptr || !std::filesystem::is_directory(folder)) {
        // Skips instead of failing, so the other tests can run on a machine without the suite.
        GTEST_SKIP() << "TEST262_PARSER_TESTS not set";
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".js") {
            continue;
        }
        // Binary mode keeps line endings and every other byte as they are in the file.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        const int result = compileText(text).result;
        // The suite uses syntax that this language lacks, so a compile error (1) is as good as
        // success (0).
        EXPECT_TRUE(result == 0 || result == 1) << entry.path();
        ++files;
    }
    // Keeps an empty or wrong folder from passing without having tested anything.
    EXPECT_GT(files, 1000);
}

// Random texts made of the language's own pieces reach deep into the parser's error paths.
TEST_F(ParserTest, RandomTextNeverCrashes) {
    // The size must match the number of pieces: with fewer, the remaining entries would be null
    // pointers, which cannot be appended to a string.
    static constexpr std::array<const char*, 48> pieces = {
        "x",   "f",     "(",       ")",        "{",      "}",     "[",       "]",      ";",    ",",
        ".",   ":",     "?",       "=",        "==",     "+",     "-",       "++",     "--",   "!",
        "~",   "*",     "<",       ">>>=",     "&&",     "'s'",   "\"\\u12", "0x1F",   "1.5",  "var ",
        "if",  "else",  "for",     "in",       "of",     "while", "do",      "switch", "case", "default",
        "try", "catch", "finally", "function", "return", "new",   "delete",  "typeof"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int j = 0; j < count; ++j) {
            text += pieces[random() % pieces.size()];
            // Only about one piece in three is followed by a space; the others run together, so
            // "x" and "f" can become the name xf.
            text += random() % 3 == 0 ? " " : "";
        }
        // Every failure is the source's fault, told as such: a refused instruction would be the
        // parser's own.
        const Testing::Compiled compiled = compileText(text);
        // Result 0 and an empty message must go together: a failure without a message is as wrong
        // as a message on success.
        ASSERT_EQ(compiled.result == 0, compiled.error.empty()) << text;
        ASSERT_NE(compiled.error, "instruction refused") << text;
    }
}

} // namespace
} // namespace Nuvra::Script

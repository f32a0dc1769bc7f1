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

TEST_F(ParserTest, PrecedenceAndAssociativity) {
    expectListings({
        {"x = a - b * c + d;", "ReferenceGlobal:x PushGlobal:a PushGlobal:b PushGlobal:c Multiply Subtract "
                               "PushGlobal:d Add Assign Pop"},
        {"x = 1 - 2 - 3;",
         "ReferenceGlobal:x PushNumber:1 PushNumber:2 Subtract PushNumber:3 Subtract Assign Pop"},
        {"x = y = 3;", "ReferenceGlobal:x ReferenceGlobal:y PushNumber:3 Assign Assign Pop"},
        {"x = i < n - 1 && y;", "ReferenceGlobal:x PushGlobal:i PushGlobal:n PushNumber:1 Subtract Less "
                                "PushGlobal:y LogicalAnd Assign Pop"},
        {"x = a || b && c | d ^ e & f;",
         "ReferenceGlobal:x PushGlobal:a PushGlobal:b PushGlobal:c PushGlobal:d PushGlobal:e PushGlobal:f "
         "BitAnd BitXor BitOr LogicalAnd LogicalOr Assign Pop"},
        {"x = a == b != c === d !== e;",
         "ReferenceGlobal:x PushGlobal:a PushGlobal:b Equal PushGlobal:c NotEqual PushGlobal:d StrictEqual "
         "PushGlobal:e StrictNotEqual Assign Pop"},
        {"x = a << 1 >> 2 >>> 3 <= b;",
         "ReferenceGlobal:x PushGlobal:a PushNumber:1 ShiftLeft PushNumber:2 ShiftRight PushNumber:3 "
         "ShiftRightUnsigned PushGlobal:b LessOrEqual Assign Pop"},
        {"x = a / b % c > d >= e;", "ReferenceGlobal:x PushGlobal:a PushGlobal:b Divide PushGlobal:c Modulo "
                                    "PushGlobal:d Greater PushGlobal:e GreaterOrEqual Assign Pop"},
        {"x = k in o instanceof F;",
         "ReferenceGlobal:x PushGlobal:k PushGlobal:o In PushGlobal:F InstanceOf Assign Pop"},
        {"x ^= 1; x >>>= 2; x <<= 3; x %= 4;",
         "ReferenceGlobal:x PushNumber:1 AssignBitXor Pop ReferenceGlobal:x PushNumber:2 "
         "AssignShiftRightUnsigned Pop ReferenceGlobal:x PushNumber:3 AssignShiftLeft Pop ReferenceGlobal:x "
         "PushNumber:4 AssignModulo Pop"},
        {"x += 1; x -= 1; x *= 2; x /= 2; x |= 1; x &= 1; x >>= 1;",
         "ReferenceGlobal:x PushNumber:1 AssignAdd Pop ReferenceGlobal:x PushNumber:1 AssignSubtract Pop "
         "ReferenceGlobal:x PushNumber:2 AssignMultiply Pop ReferenceGlobal:x PushNumber:2 AssignDivide Pop "
         "ReferenceGlobal:x PushNumber:1 AssignBitOr Pop ReferenceGlobal:x PushNumber:1 AssignBitAnd Pop "
         "ReferenceGlobal:x PushNumber:1 "
         "AssignShiftRight Pop"},
        // The conditional operator is compiled into jumps.
        {"x = c ? 1 : 2;",
         "ReferenceGlobal:x PushGlobal:c JumpIfFalse>@5 PushNumber:1 Jump>@6 PushNumber:2 Nop Assign Pop"},
        {"x = a ? b ? 1 : 2 : 3;",
         "ReferenceGlobal:x PushGlobal:a JumpIfFalse>@10 PushGlobal:b JumpIfFalse>@7 PushNumber:1 Jump>@8 "
         "PushNumber:2 Nop Jump>@11 PushNumber:3 Nop Assign Pop"},
    });
}

TEST_F(ParserTest, OperandsAndPrefixOperators) {
    expectListings({
        {"x = -y;", "ReferenceGlobal:x PushNumber:0 PushGlobal:y Subtract Assign Pop"},
        {"x = +y; x = !y; x = ~y;",
         "ReferenceGlobal:x PushGlobal:y ToNumber Assign Pop ReferenceGlobal:x PushGlobal:y Not Assign Pop "
         "ReferenceGlobal:x PushGlobal:y BitNot Assign Pop"},
        {"++x; --x;", "ReferenceGlobal:x PreIncrement Pop ReferenceGlobal:x PreDecrement Pop"},
        {"x++; x--;", "ReferenceGlobal:x PostIncrement Pop ReferenceGlobal:x PostDecrement Pop"},
        {"x = typeof(y);", "ReferenceGlobal:x PushGlobal:y TypeOf Assign Pop"},
        {"x = 0x1F + 0x + 0xFFFFFFFFF;",
         "ReferenceGlobal:x PushNumber:31 PushNumber:0 Add PushNumber:4.29497e+09 Add Assign Pop"},
        {"x = 'a\\tb'.length;", "ReferenceGlobal:x PushString:\"a\tb\" Member:length Assign Pop"},
        {"x = 2.5;", "ReferenceGlobal:x PushNumber:2.5 Assign Pop"},
        {"x = [1,,2];", "ReferenceGlobal:x NewArray PushNumber:1 Append PushNumber:2 Append Assign Pop"},
        {"x = {a:1 b:'2', 3:c,,};", "ReferenceGlobal:x NewObject Duplicate ReferenceMember:a PushNumber:1 "
                                    "AssignPop Duplicate ReferenceMember:b PushString:\"2\" AssignPop "
                                    "Duplicate ReferenceMember:3 PushGlobal:c AssignPop Assign Pop"},
        {"x = [{}][0];", "ReferenceGlobal:x NewArray NewObject Append PushNumber:0 Element Assign Pop"},
        {"x = (a + b).c;", "ReferenceGlobal:x PushGlobal:a PushGlobal:b Add Member:c Assign Pop"},
        {"x = [undefined, null, true, false, NaN, Infinity];",
         "ReferenceGlobal:x NewArray PushUndefined Append PushNull Append PushBoolean:true Append "
         "PushBoolean:false Append PushNumber:-nan Append PushNumber:inf Append Assign Pop"},
        {"x = this; x = self;", "ReferenceGlobal:x PushThis Assign Pop ReferenceGlobal:x Self Assign Pop"},
        {"x = arguments;", "ReferenceGlobal:x Arguments Assign Pop"},
        {"delete o.a.b; delete o[1]; delete .m;",
         "PushGlobal:o Member:a DeleteMember:b Pop PushGlobal:o PushNumber:1 DeleteElement Pop PushThis "
         "DeleteMember:m Pop"},
        {"x = .a.b;", "ReferenceGlobal:x PushThis Member:a Member:b Assign Pop"},
        {"o.a[i].b = 1;",
         "PushGlobal:o Member:a PushGlobal:i Element ReferenceMember:b PushNumber:1 Assign Pop"},
    });
}

TEST_F(ParserTest, Calls) {
    expectListings({
        // A global called by name loses its push: the call names it.
        {"f(1, 2);",
         "NewArgumentList PushNumber:1 AppendArgument PushNumber:2 AppendArgument CallGlobal:f Pop"},
        {"o.m(); o.m(1)(2);",
         "PushGlobal:o NewArgumentList CallMember:m Pop PushGlobal:o NewArgumentList PushNumber:1 "
         "AppendArgument CallMember:m NewArgumentList PushNumber:2 AppendArgument Call Pop"},
        {"a[0](x);",
         "PushGlobal:a PushNumber:0 Element NewArgumentList PushGlobal:x AppendArgument Call Pop"},
        {"f(1).g;", "NewArgumentList PushNumber:1 AppendArgument CallGlobal:f Member:g Pop"},
        {"f.call(t, 1 2);", "PushGlobal:f PushGlobal:t NewArgumentList PushNumber:1 AppendArgument "
                            "PushNumber:2 AppendArgument CallWithThis Pop"},
        {"f.call(t);", "PushGlobal:f PushGlobal:t NewArgumentList CallWithThis Pop"},
        {"f.apply(t);", "PushGlobal:f PushGlobal:t NewArgumentList NewArray AppendArgument Apply Pop"},
        {"f.apply(t, a);", "PushGlobal:f PushGlobal:t NewArgumentList PushGlobal:a AppendArgument Apply Pop"},
        {"x = new F(1);", "ReferenceGlobal:x NewObject Duplicate PushGlobal:F SetPrototype NewArgumentList "
                          "PushNumber:1 AppendArgument CallConstructor ConstructResult Assign Pop"},
        {"x = new o.F;", "ReferenceGlobal:x NewObject Duplicate PushGlobal:o Member:F SetPrototype "
                         "NewArgumentList CallConstructor ConstructResult Assign Pop"},
        {"x = new F().g();",
         "ReferenceGlobal:x NewObject Duplicate PushGlobal:F SetPrototype NewArgumentList CallConstructor "
         "ConstructResult NewArgumentList CallMember:g Assign Pop"},
    });
}

// Arguments, locals and names of enclosing functions, level by level.
TEST_F(ParserTest, NameResolution) {
    expectListings({
        {"function f(a) { var b; a = b; }",
         "ReferenceGlobal:f Function>@3-@12/h5 Jump>@13 Nop Variable:0 Pop ReferenceArgument:0 Variable:0 "
         "Assign Pop PushUndefined Return Nop AssignPop"},
        {"function f(a) { function g() { return a; } }",
         "ReferenceGlobal:f Function>@3-@16/h5 Jump>@17 Nop ReferenceVariable:0 Function>@7-@12/h8 Jump>@13 "
         "Nop OuterArgument:0/1 Return PushUndefined Return Nop AssignPop PushUndefined Return Nop "
         "AssignPop"},
        // A local of the inner function hides an argument of the outer one.
        {"function f(a) { function g() { var a; return a; } }",
         "ReferenceGlobal:f Function>@3-@18/h1 Jump>@19 Nop ReferenceVariable:0 Function>@7-@14/h1 Jump>@15 "
         "Nop Variable:0 Pop Variable:0 Return PushUndefined Return Nop AssignPop PushUndefined Return Nop "
         "AssignPop"},
        {"function f() { var v; function g() { v = 1; } }",
         "ReferenceGlobal:f Function>@3-@20/h1 Jump>@21 Nop Variable:0 Pop ReferenceVariable:1 "
         "Function>@9-@16/h2 Jump>@17 Nop ReferenceOuterVariable:0/1 PushNumber:1 Assign Pop PushUndefined "
         "Return Nop AssignPop PushUndefined Return Nop "
         "AssignPop"},
        {"function f() { return arguments; }", "ReferenceGlobal:f Function>@3-@8/h4 Jump>@9 Nop Arguments "
                                               "Return PushUndefined Return Nop AssignPop"},
    });
}

TEST_F(ParserTest, HintFlagsOfNestedFunctions) {
    const std::string text =
        "function a(x) { function b() { function c() { return x; } } }"
        "function d() { return this; } function e() { return self; } function g() { yield 1; }";
    const std::string out = listing(text);
    for (const char* flags :
         {"Function>@3-@24/h5", "Function>@7-@20/h13", "Function>@11-@16/h8", "/h32", "/h64", "/h16"}) {
        EXPECT_NE(out.find(flags), std::string::npos) << flags << " in " << out;
    }
}

TEST_F(ParserTest, ExpressionErrors) {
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
        std::string text = unit[0] == 'i' ? "" : "x = ";
        for (int i = 0; i < 100000; ++i) {
            text += unit;
        }
        const Testing::Compiled compiled = compileText(text);
        EXPECT_EQ(compiled.result, 1) << unit;
        EXPECT_EQ(compiled.error, "nesting too deep") << unit;
        EXPECT_EQ(compiled.line, 1);
        EXPECT_GT(compiled.column, 1);
    }
    std::string moderate;
    for (int i = 0; i < 50; ++i) {
        moderate += "(";
    }
    moderate = "x = " + moderate + "1" + std::string(50, ')') + ";";
    EXPECT_EQ(listing(moderate), "ReferenceGlobal:x PushNumber:1 AssignPop");
}

// Outside input: every source file of the test262 parser suite compiles or fails cleanly. The
// suite is found through TEST262_PARSER_TESTS (the package folder that the test run installs).
TEST_F(ParserTest, Test262ParserSourcesNeverCrash) {
    const char* folder = std::getenv("TEST262_PARSER_TESTS");
    if (folder == nullptr || !std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "TEST262_PARSER_TESTS not set";
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".js") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        const int result = compileText(text).result;
        EXPECT_TRUE(result == 0 || result == 1) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 1000);
}

// Random texts made of the language's own pieces reach deep into the parser's error paths.
TEST_F(ParserTest, RandomTextNeverCrashes) {
    static constexpr std::array<const char*, 48> pieces = {
        "x",   "f",     "(",       ")",        "{",      "}",     "[",       "]",      ";",    ",",
        ".",   ":",     "?",       "=",        "==",     "+",     "-",       "++",     "--",   "!",
        "~",   "*",     "<",       ">>>=",     "&&",     "'s'",   "\"\\u12", "0x1F",   "1.5",  "var ",
        "if",  "else",  "for",     "in",       "of",     "while", "do",      "switch", "case", "default",
        "try", "catch", "finally", "function", "return", "new",   "delete",  "typeof"};
    std::mt19937 random(12345);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int j = 0; j < count; ++j) {
            text += pieces[random() % pieces.size()];
            text += random() % 3 == 0 ? " " : "";
        }
        // Every failure is the source's fault, told as such: a refused instruction would be the
        // parser's own.
        const Testing::Compiled compiled = compileText(text);
        ASSERT_EQ(compiled.result == 0, compiled.error.empty()) << text;
        ASSERT_NE(compiled.error, "instruction refused") << text;
    }
}

} // namespace
} // namespace Nuvra::Script

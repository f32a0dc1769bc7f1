#include "base/stream/memory-read.hpp"
#include "script/compiler/parser.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "tests/script/compiler/disassembler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nuvra::Script {
namespace {

using Testing::listing;
using Testing::ListingCase;

using StatementTest = Testing::CompilerTest;

TEST_F(StatementTest, SimpleStatements) {
    expectListings({
        {"", ""},
        {" ;; // nothing\n", ""},
        {"var x;", "4:x 57"},
        {"var x = 1, y;", "77:x 5:1 8 57 4:y 57"},
        {"var; x = 1;", "77:x 5:1 8 57"},
        {"format = 1;", "77:format 5:1 8 57"},
        {"return;", "3 60"},
        {"return x", "4:x 60"},
        {"throw e;", "4:e 63"},
        {"yield; yield 2;", "3 113 5:2 113"},
        {"break; continue;", "53 54"},
        {"return x\ny = 1;", "4:x 60 77:y 5:1 8 57"},
    });
}

TEST_F(StatementTest, ConditionsAndLoops) {
    expectListings({
        {"if (c) a();", "4:c 49>@5 90 97:a 57 2"},
        {"if (c) { a(); } else b();", "4:c 49>@6 90 97:a 57 50>@9 90 97:b 57 2"},
        {"if (c) { } else if (d) { } else { }", "4:c 49>@3 50>@6 4:d 49>@6 50>@6 2"},
        {"while (c) x();", "47 51>@10 52>@0 4:c 49>@9 90 97:x 57 50>@3 48 2"},
        {"do { x(); } while (c);", "47 51>@9 52>@7 90 97:x 57 48 4:c 55>@0 2"}, // continue: the condition
        {"for (;;) { break; }", "100:true 49>@10 50>@4 50>@0 47 51>@10 52>@3 53 48 50>@3 2"},
        {"for (i = 0, j = 1; i < n; i++, j++) x();",
         "77:i 5:0 8 57 77:j 5:1 8 57 4:i 4:n 21 49>@28 50>@20 77:i 87 57 77:j 87 57 50>@8 "
         "47 51>@28 52>@13 90 97:x 57 48 50>@13 2"},
        {"for (var k in o) { f(k); }",
         "77:k 114 4:o 115 49>@18 50>@8 116 50>@4 47 51>@18 52>@6 90 4:k 91 97:f 57 48 50>@6 2"},
        {"for (v of a) g(v);",
         "77:v 114 4:a 117 49>@18 50>@8 116 50>@4 47 51>@18 52>@6 90 4:v 91 97:g 57 48 50>@6 2"},
    });
}

// A loop body that is a single statement has its own block context, so break and continue
// in it act on this loop, as in a braced body.
TEST_F(StatementTest, SingleStatementLoopBodiesHaveTheirOwnBlock) {
    const std::string braced = listing("for (i = 0; i < 9; i++) { if (i == 3) break; }", false);
    const std::string single = listing("for (i = 0; i < 9; i++) if (i == 3) break;", false);
    EXPECT_EQ(single, braced);
    EXPECT_EQ(single, "77:i 5:0 8 57 4:i 5:9 21 49>@23 50>@13 77:i 87 57 50>@4 "
                      "47 51>@23 52>@9 4:i 5:3 9 49>@21 53 48 50>@9 2");
}

// A jump to a global's push that a call by name removes lands on the argument list instead:
// the back jump of a loop whose condition calls a global, and a jump to the statement after
// an "if", also when a function in the arguments compiles statements of its own first.
TEST_F(StatementTest, JumpsSurviveTheGlobalCallRewrite) {
    expectListings({
        {"if (c) { } g(function () { x(); });",
         "4:c 49>@2 90 59>@5-@11/h0 50>@12 1 90 97:x 57 3 60 1 91 97:g 57"},
        {"while (g(1)) { x(); }", "47 51>@13 52>@0 90 5:1 91 97:g 49>@12 90 97:x 57 50>@3 48 2"},
        {"for (i = 0; g(i); h(i)) x();",
         "77:i 5:0 8 57 90 4:i 91 97:g 49>@24 50>@16 90 4:i 91 97:h 57 50>@4 47 51>@24 52>@10 90 97:x 57 48 "
         "50>@10 2"},
    });
}

TEST_F(StatementTest, Switch) {
    expectListings({
        {"switch (v) { case 1: a(); case 2: b(); break; default: c(); }",
         "4:v 47 51>@24 118 5:1 119 9 49>@12 90 97:a 57 50>@16 5:2 119 9 49>@20 90 97:b 57 53 90 97:c 57 48 "
         "2"},
        {"switch (v) { case 1: { a(); } }", "4:v 47 51>@12 118 5:1 119 9 49>@11 90 97:a 57 48 2"},
        {"switch (v) { case 1: default: case 2: x(); }",
         "4:v 47 51>@17 118 5:1 119 9 49>@8 50>@13 5:2 119 9 49>@16 90 97:x 57 48 2"},
    });
}

// Kind 62 names the first instruction of the finally body, and the catch block sets the same
// targets again, so the finally block runs on every way out.
TEST_F(StatementTest, TryCatchFinally) {
    expectListings({
        {"try { a(); } catch (e) { b(); }",
         "47 136 61>@17 62>null 67>@13 68>@14 69>@15 70>@16 90 97:a 57 48 50>@30 53 54 60 63 "
         "105 77:e 98 47 62>null 67>@13 68>@14 69>@15 70>@16 90 97:b 57 48 2"},
        {"try { a(); } finally { c(); }", "47 136 61>null 62>@18 67>@13 68>@14 69>@15 70>@16 90 97:a 57 48 "
                                          "50>@17 53 54 60 63 47 90 97:c 57 48"},
        {"try { a(); } catch (e) { b(); } finally { }",
         "47 136 61>@17 62>@31 67>@13 68>@14 69>@15 70>@16 90 97:a 57 48 50>@30 53 54 60 63 "
         "105 77:e 98 47 62>@31 67>@13 68>@14 69>@15 70>@16 90 97:b 57 48 47 48"},
    });
}

TEST_F(StatementTest, Functions) {
    expectListings({
        {"function f(a, b) { return a + b; }", "77:f 59>@3-@10/h4 50>@11 1 103:0 103:1 11 60 3 60 1 72"},
        {"function f(a, a) { return a; }", "77:f 59>@3-@8/h4 50>@9 1 103:1 60 3 60 1 72"},
        {"function f() { function g() {} }",
         "77:f 59>@3-@14/h1 50>@15 1 108:0 59>@7-@10/h0 50>@11 1 3 60 1 72 3 60 1 72"},
        // In operand position a function is a value, named or not.
        {"x = function (a) { return a; };", "77:x 59>@3-@8/h4 50>@9 1 103:0 60 3 60 1 8 57"},
        {"x = function g() {};", "77:x 59>@3-@6/h0 50>@7 1 3 60 1 8 57"},
        // An anonymous function stated on its own leaves nothing behind.
        {"function () {}", "59>@2-@5/h0 50>@6 1 3 60 1 57"},
        {"function f() { return .length; }", "77:f 59>@3-@9/h32 50>@10 1 65 46:length 60 3 60 1 72"},
    });
}

TEST_F(StatementTest, FunctionSourcePlaces) {
    const std::string text = "x = 1;\nfunction f() { return 1; }\n";
    TPointer<InstructionList> list = newInstructionList();
    Testing::Compiled compiled;
    ASSERT_EQ(Testing::compileInto(*list, text, true, compiled), 0);
    std::vector<InstructionX*> instructions;
    for (InstructionNode* node = list->getHead(); node != nullptr; node = node->next) {
        instructions.push_back(&node->value);
    }
    ASSERT_EQ(instructions.size(), 13u) << "77:x 5:1 72 77:f 59 50 1 5:1 60 3 60 1 72";
    EXPECT_EQ(instructions[0]->sourceSymbol, getSymbol(String(("@" + text).c_str())));
    EXPECT_EQ(instructions[0]->line, 1);
    EXPECT_EQ(instructions[0]->column, 3) << "just after the name";
    const InstructionX& entry = *instructions[6];
    const InstructionX& end = *instructions[11];
    EXPECT_EQ(entry.line, 2);
    // The function's text, read from the source between the two, follows "function" and its name.
    EXPECT_EQ(text.substr(entry.position, end.position - entry.position), "() { return 1; }");
}

TEST_F(StatementTest, Errors) {
    expectErrors({
        {"function f(a) { var a; }", "var redeclares an argument", 1, 23},
        {"function f(a) { for (var a in o) {} }", "var redeclares an argument", 1, 32},
        {"function f(arguments) {}", "an argument may not be named arguments", 1, 22},
        {"if (c) a(); else b();", "\";\" expected", 1, 19},
        {"if c) a();", "\"(\" expected", 1, 5},
        {"function f() { return }", "expression expected", 1, 24},
        {"switch (v) { default: x(); }", "\"case\" expected", 1, 15},
        {"switch (v) { case 1: x();", "\"}\" expected", 1, 26},
        {"do x(); while (c);", "\"{\" expected after do", 1, 5},
        {"var x = 1", "\";\" expected", 1, 10},
        {"try { } x();", "\"catch\" or \"finally\" expected", 1, 10},
        {"try x();", "\"{\" expected after try", 1, 6},
        {"function () { x();\n", "\"}\" expected", 2, 0},
        {"function f(a b) {}", "\")\" expected", 1, 15},
        {"for (i = 0; i < 1) {}", "\";\" expected", 1, 19},
    });
}

// Whole programs on the virtual machine, with the optimiser on and off.
TEST_F(StatementTest, ProgramsRun) {
    const std::vector<ListingCase> programs = {
        {"a = 10; b = 2; c = 3; d = 4; out = a - b * c + d;", "8"},
        {"out = 1 - 2 - 3;", "-4"},
        {"x = y = 3; out = x + y;", "6"},
        {"out = 1 + 2 + 3;", "6"},
        {"i = 5; out = i < 10 - 1 && i > 2;", "true"},
        {"out = 7 % 3 + (1 << 4) + (-9 >> 1) + (6 & 3) + (6 | 1) + (6 ^ 3);", "26"},
        {"out = 'a' + 1 + 2;", "a12"},
        {"out = 1 < 2 ? 'y' : 'n';", "y"},
        {"s = 0; for (i = 0; i < 10; i++) { s += i; } out = s;", "45"},
        {"s = 0; i = 0; while (i < 5) i++; out = i;", "5"},
        {"s = 0; i = 0; do { s = s + 2; i++; } while (i < 3); out = s;", "6"},
        {"s = 0; for (i = 0; i < 9; i++) if (i == 3) break; out = i;", "3"},
        {"s = 0; for (i = 0; i < 5; i++) { if (i == 2) continue; s += i; } out = s;", "8"},
        {"s = ''; for (var k in {a:1, b:2}) { s += k; } out = s;", "ab"},
        {"s = 0; for (v of [1, 2, 3]) s += v; out = s;", "6"},
        {"function f(v) { switch (v) { case 1: return 'one'; case 2: case 3: return 'few'; default: return "
         "'many'; } } "
         "out = f(1) + f(3) + f(9);",
         "onefewmany"},
        {"s = ''; switch (2) { case 1: s += 'a'; case 2: s += 'b'; case 3: s += 'c'; break; case 4: s += "
         "'d'; } out = s;",
         "bc"},
        {"try { throw 'x'; } catch (e) { out = e.message; }", "x"},
        {"s = ''; try { s += 'a'; } finally { s += 'f'; } out = s;", "af"},
        {"function f() { try { return 1; } finally { out = 'finally'; } } f();", "finally"},
        {"s = ''; for (i = 0; i < 3; i++) { try { if (i == 1) break; } finally { s += i; } } out = s;", "01"},
        {"function g() { try { throw 'e'; } catch (e) { return 'caught'; } finally { out2 = 1; } } "
         "out = g() + out2;",
         "caught1"},
        {"function add(a, b) { return a + b; } out = add(2, 3);", "5"},
        {"function fact(n) { if (n == 1) { return 1; } return n * fact(n - 1); } out = fact(5);", "120"},
        {"function make(a) { return function (b) { return a + b; }; } out = make(2)(3);", "5"},
        {"function counter() { var c = 0; return function () { c++; return c; }; } "
         "k = counter(); k(); out = k();",
         "2"},
        {"function P(x) { this.x = x; } P.prototype.get = function () { return .x; }; out = new P(4).get();",
         "4"},
        {"function F() { this.v = 1; } o = new F; out = o.v;", "1"},
        {"function f() { return this.n; } out = f.call({n: 5}) + f.apply({n: 6});", "11"},
        {"function sum(a, b) { return a + b; } out = sum.apply(null, [1, 2]);", "3"},
        {"o = {a: [1, 2, 3]}; o.a[1] = 7; out = o.a[1] + o.a.length;", "10"},
        {"o = {a: 1}; delete o.a; out = typeof(o.a);", "undefined"},
        {"x = function g() { return 3; }; out = x();", "3"},
        {"function f(a) { function g() { var a = 2; return a; } return g() + a; } out = f(1);", "3"},
        {"function f(n) { var i, s = 0; for (i = 0; i < n; ++i) { s = s + i * i; } return s; } out = f(4);",
         "14"},
        {"throw 'boom';", "error: boom"},
        // A call inside try, catch or finally is no tail call: the handler runs in the caller's frame.
        {"function t() { throw 'in'; } function c() { var v = 'kept'; try { return t(); } catch (e) { "
         "return v + ' ' + e.message; } } out = c();",
         "kept in"},
        {"function t() { throw 'in'; } function c() { var v = 'kept'; try { return t(); } finally { out2 = "
         "v; } } "
         "try { c(); } catch (e) { out = out2 + ' ' + e.message; }",
         "kept in"},
        {"function t(n) { if (n > 0) throw 'in'; return 1; } function c(n) { var v = 'kept'; try { t(1); } "
         "catch (e) { return t(0); } finally { out2 = v; } } out = c() + out2;",
         "1kept"},
    };
    for (const bool optimize : {false, true}) {
        for (const ListingCase& program : programs) {
            EXPECT_EQ(Testing::runText(program.source, optimize), program.listing)
                << program.source << (optimize ? " (optimised)" : "");
        }
    }
}

} // namespace
} // namespace Nuvra::Script

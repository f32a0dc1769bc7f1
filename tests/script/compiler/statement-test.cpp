/*
 * Checks how statements of the script language compile and run. The listing tests compile a short
 * source and compare its instructions with a line of text in which >@N names the instruction at
 * index N, counted from 0. Another test walks the compiled nodes to check source places, and one
 * checks the message, line and column of syntax errors. The last test runs whole programs and
 * compares their outcome as text, so a changed listing can be told from changed behaviour.
 */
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

// A bare var x pushes its global and pops it again, and var with no names gives no code. The name
// format starts with the letters of a keyword and must still be read as one name. break and
// continue compile outside a loop too, and a bare return or yield supplies undefined. return x may
// stand without a semicolon, even before a statement on the next line, whereas the Errors test
// refuses var x = 1 without one.
TEST_F(StatementTest, SimpleStatements) {
    expectListings({
        {"", ""},
        {" ;; // nothing\n", ""},
        {"var x;", "PushGlobal:x Pop"},
        {"var x = 1, y;", "ReferenceGlobal:x PushNumber:1 Assign Pop PushGlobal:y Pop"},
        {"var; x = 1;", "ReferenceGlobal:x PushNumber:1 Assign Pop"},
        {"format = 1;", "ReferenceGlobal:format PushNumber:1 Assign Pop"},
        {"return;", "PushUndefined Return"},
        {"return x", "PushGlobal:x Return"},
        {"throw e;", "PushGlobal:e Throw"},
        {"yield; yield 2;", "PushUndefined Yield PushNumber:2 Yield"},
        {"break; continue;", "Break Continue"},
        {"return x\ny = 1;", "PushGlobal:x Return ReferenceGlobal:y PushNumber:1 Assign Pop"},
    });
}

// In the while listing a normal pass jumps back to the condition at 3, inside the block, but
// continue goes to 0 and enters the block afresh. A false condition goes to LeaveBlock at 9, while
// break goes to 10, past it. The break and continue targets thus lie outside the block, and
// pointing one at LeaveBlock would leave a block twice. In do, the condition at 7 follows
// LeaveBlock, and its jump to 0 enters a new block for the next pass.
TEST_F(StatementTest, ConditionsAndLoops) {
    // A for loop stores its update before its condition, so the first jump has to pass over the
    // update: with i and j, 8 jumps to the condition at 15, and the end of the body at 26 jumps to
    // the update at 9, which is also the continue target. An absent condition becomes
    // PushBoolean:true. In for-in and for-of the first jump, at 4, passes over ForNext at 5 and
    // lands on the test at 6, so ForInStart and ForOfStart must already have prepared the first
    // result.
    expectListings({
        {"if (c) a();", "PushGlobal:c JumpIfFalse>@5 NewArgumentList CallGlobal:a Pop Label"},
        {"if (c) { a(); } else b();", "PushGlobal:c JumpIfFalse>@6 NewArgumentList CallGlobal:a Pop Jump>@9 "
                                      "NewArgumentList CallGlobal:b Pop Label"},
        {"if (c) { } else if (d) { } else { }",
         "PushGlobal:c JumpIfFalse>@3 Jump>@6 PushGlobal:d JumpIfFalse>@6 Jump>@6 Label"},
        {"while (c) x();", "EnterBlock SetBreak>@10 SetContinue>@0 PushGlobal:c JumpIfFalse>@9 "
                           "NewArgumentList CallGlobal:x Pop Jump>@3 LeaveBlock Label"},
        {"do { x(); } while (c);", "EnterBlock SetBreak>@9 SetContinue>@7 NewArgumentList CallGlobal:x Pop "
                                   "LeaveBlock PushGlobal:c JumpIfTrue>@0 Label"}, // continue: the condition
        {"for (;;) { break; }",
         "Jump>@1 PushBoolean:true JumpIfFalse>@9 EnterBlock SetBreak>@9 SetContinue>@1 "
         "Break LeaveBlock Jump>@1 Label"},
        {"for (i = 0, j = 1; i < n; i++, j++) x();",
         "ReferenceGlobal:i PushNumber:0 Assign Pop ReferenceGlobal:j PushNumber:1 Assign Pop Jump>@15 "
         "ReferenceGlobal:i PostIncrement Pop ReferenceGlobal:j PostIncrement Pop PushGlobal:i PushGlobal:n "
         "Less "
         "JumpIfFalse>@27 EnterBlock SetBreak>@27 SetContinue>@9 NewArgumentList CallGlobal:x Pop LeaveBlock "
         "Jump>@9 Label"},
        {"for (var k in o) { f(k); }",
         "ReferenceGlobal:k ForBegin PushGlobal:o ForInStart Jump>@6 ForNext JumpIfFalse>@17 EnterBlock "
         "SetBreak>@17 SetContinue>@5 NewArgumentList PushGlobal:k AppendArgument CallGlobal:f Pop "
         "LeaveBlock "
         "Jump>@5 Label"},
        {"for (v of a) g(v);", "ReferenceGlobal:v ForBegin PushGlobal:a ForOfStart Jump>@6 ForNext "
                               "JumpIfFalse>@17 EnterBlock SetBreak>@17 SetContinue>@5 NewArgumentList "
                               "PushGlobal:v AppendArgument CallGlobal:g Pop LeaveBlock Jump>@5 Label"},
    });
}

// A loop body that is a single statement has its own block context, so break and continue
// in it act on this loop, as in a braced body.
TEST_F(StatementTest, SingleStatementLoopBodiesHaveTheirOwnBlock) {
    // The false here gives plain code, with Assign and Pop kept apart; the true in
    // FunctionSourcePlaces gives the joined AssignPop.
    const std::string braced = listing("for (i = 0; i < 9; i++) { if (i == 3) break; }", false);
    const std::string single = listing("for (i = 0; i < 9; i++) if (i == 3) break;", false);
    EXPECT_EQ(single, braced);
    // Equality alone would also hold if both forms lacked a block, so the listing is spelled out.
    // EnterBlock at 12 is followed by the break target 22 and the continue target 5. When i is not
    // 3, the if jumps to LeaveBlock at 20 and the loop goes on through the jump at 21.
    EXPECT_EQ(single, "ReferenceGlobal:i PushNumber:0 Assign Pop Jump>@8 ReferenceGlobal:i PostIncrement Pop "
                      "PushGlobal:i PushNumber:9 Less JumpIfFalse>@22 EnterBlock SetBreak>@22 SetContinue>@5 "
                      "PushGlobal:i PushNumber:3 Equal JumpIfFalse>@20 Break LeaveBlock Jump>@5 Label");
}

// A jump to a global's push that a call by name removes lands on the argument list instead:
// the back jump of a loop whose condition calls a global, and a jump to the statement after
// an "if", also when a function in the arguments compiles statements of its own first.
TEST_F(StatementTest, JumpsSurviveTheGlobalCallRewrite) {
    // In the first case the jump at 1 must reach NewArgumentList at 2, the start of the call to g,
    // although the function between that list and CallGlobal at 13 has a call of its own. In the
    // while case the jump at 11 returns to 3, where the argument list for g now starts. In the for
    // case both the update and the condition are calls, so the jumps to 5 and to 10 must each land
    // on an argument list. A target still tied to a removed push would lead out of the program.
    expectListings({
        {"if (c) { } g(function () { x(); });",
         "PushGlobal:c JumpIfFalse>@2 NewArgumentList Function>@5-@11/h0 Jump>@12 Nop NewArgumentList "
         "CallGlobal:x Pop PushUndefined Return Nop AppendArgument CallGlobal:g Pop"},
        {"while (g(1)) { x(); }",
         "EnterBlock SetBreak>@13 SetContinue>@0 NewArgumentList PushNumber:1 AppendArgument CallGlobal:g "
         "JumpIfFalse>@12 NewArgumentList CallGlobal:x Pop Jump>@3 LeaveBlock Label"},
        {"for (i = 0; g(i); h(i)) x();",
         "ReferenceGlobal:i PushNumber:0 Assign Pop Jump>@10 NewArgumentList PushGlobal:i AppendArgument "
         "CallGlobal:h Pop NewArgumentList PushGlobal:i AppendArgument CallGlobal:g JumpIfFalse>@23 "
         "EnterBlock SetBreak>@23 SetContinue>@5 NewArgumentList CallGlobal:x Pop LeaveBlock Jump>@5 Label"},
    });
}

// SwitchValue takes the value once, and each case compares its own expression with
// PushSwitchValue. Falling through must not run the next test: after a() the jump at 11 goes to
// 16, the body of case 2, past the test at 12 to 15. A failed test goes to the next test, to the
// default body or, if nothing is left, to LeaveBlock. Only a break target is set, with no
// SetContinue for the switch itself.
TEST_F(StatementTest, Switch) {
    // In the last case the empty body of case 1 and the default share place 8, whose jump goes to
    // 13, the body of case 2, so falling out of default also passes over the following test. The
    // braces in the second case add no block instructions of their own.
    expectListings({
        {"switch (v) { case 1: a(); case 2: b(); break; default: c(); }",
         "PushGlobal:v EnterBlock SetBreak>@24 SwitchValue PushNumber:1 PushSwitchValue Equal "
         "JumpIfFalse>@12 NewArgumentList CallGlobal:a Pop Jump>@16 PushNumber:2 PushSwitchValue Equal "
         "JumpIfFalse>@20 NewArgumentList CallGlobal:b Pop Break NewArgumentList CallGlobal:c Pop LeaveBlock "
         "Label"},
        {"switch (v) { case 1: { a(); } }",
         "PushGlobal:v EnterBlock SetBreak>@12 SwitchValue PushNumber:1 PushSwitchValue Equal "
         "JumpIfFalse>@11 NewArgumentList CallGlobal:a Pop LeaveBlock Label"},
        {"switch (v) { case 1: default: case 2: x(); }",
         "PushGlobal:v EnterBlock SetBreak>@17 SwitchValue PushNumber:1 PushSwitchValue Equal JumpIfFalse>@8 "
         "Jump>@13 PushNumber:2 PushSwitchValue Equal JumpIfFalse>@16 NewArgumentList CallGlobal:x Pop "
         "LeaveBlock Label"},
    });
}

// Kind 62 names the first instruction of the finally body, and the catch block sets the same
// targets again, so the finally block runs on every way out.
TEST_F(StatementTest, TryCatchFinally) {
    // The Break, Continue, Return and Throw at 13 to 16 are where a pending exit goes on after the
    // finally block; normal completion jumps over them. SetFinally names the place after the
    // finally block's EnterBlock: in the second case normal completion jumps to EnterBlock at 17,
    // but the target is 18. With an empty finally body the target is therefore LeaveBlock at 31.
    // Without a catch or finally clause the target is null, and the four places are still emitted.
    expectListings({
        {"try { a(); } catch (e) { b(); }",
         "EnterBlock TryMark SetCatch>@17 SetFinally>null SetBreakAfterFinally>@13 "
         "SetContinueAfterFinally>@14 SetReturnAfterFinally>@15 SetThrowAfterFinally>@16 NewArgumentList "
         "CallGlobal:a Pop LeaveBlock Jump>@30 Break Continue Return Throw "
         "CatchStackTrace ReferenceGlobal:e StoreReference EnterBlock SetFinally>null "
         "SetBreakAfterFinally>@13 SetContinueAfterFinally>@14 SetReturnAfterFinally>@15 "
         "SetThrowAfterFinally>@16 NewArgumentList CallGlobal:b Pop LeaveBlock Label"},
        {"try { a(); } finally { c(); }",
         "EnterBlock TryMark SetCatch>null SetFinally>@18 SetBreakAfterFinally>@13 "
         "SetContinueAfterFinally>@14 SetReturnAfterFinally>@15 SetThrowAfterFinally>@16 NewArgumentList "
         "CallGlobal:a Pop LeaveBlock "
         "Jump>@17 Break Continue Return Throw EnterBlock NewArgumentList CallGlobal:c Pop LeaveBlock"},
        {"try { a(); } catch (e) { b(); } finally { }",
         "EnterBlock TryMark SetCatch>@17 SetFinally>@31 SetBreakAfterFinally>@13 "
         "SetContinueAfterFinally>@14 SetReturnAfterFinally>@15 SetThrowAfterFinally>@16 NewArgumentList "
         "CallGlobal:a Pop LeaveBlock Jump>@30 Break Continue Return Throw "
         "CatchStackTrace ReferenceGlobal:e StoreReference EnterBlock SetFinally>@31 "
         "SetBreakAfterFinally>@13 SetContinueAfterFinally>@14 SetReturnAfterFinally>@15 "
         "SetThrowAfterFinally>@16 NewArgumentList CallGlobal:b Pop LeaveBlock EnterBlock LeaveBlock"},
    });
}

// The range in Function>@3-@10 runs from the Nop at the entry to the Nop at the end, and the jump
// after it carries the surrounding code past the body. Each body ends with PushUndefined Return,
// also after an explicit return, so running off the end gives undefined. When two arguments share
// a name the later one wins: f(a, a) reads Argument:1. A nested named function is assigned to a
// local of the outer one, as ReferenceVariable:0 shows, and a leading dot reads a member of this.
TEST_F(StatementTest, Functions) {
    expectListings({
        {"function f(a, b) { return a + b; }", "ReferenceGlobal:f Function>@3-@10/h4 Jump>@11 Nop Argument:0 "
                                               "Argument:1 Add Return PushUndefined Return Nop AssignPop"},
        {"function f(a, a) { return a; }", "ReferenceGlobal:f Function>@3-@8/h4 Jump>@9 Nop Argument:1 "
                                           "Return PushUndefined Return Nop AssignPop"},
        {"function f() { function g() {} }",
         "ReferenceGlobal:f Function>@3-@14/h1 Jump>@15 Nop ReferenceVariable:0 Function>@7-@10/h0 Jump>@11 "
         "Nop PushUndefined Return Nop AssignPop PushUndefined Return Nop AssignPop"},
        // In operand position a function is a value, named or not.
        {"x = function (a) { return a; };", "ReferenceGlobal:x Function>@3-@8/h4 Jump>@9 Nop Argument:0 "
                                            "Return PushUndefined Return Nop Assign Pop"},
        {"x = function g() {};",
         "ReferenceGlobal:x Function>@3-@6/h0 Jump>@7 Nop PushUndefined Return Nop Assign Pop"},
        // An anonymous function stated on its own leaves nothing behind.
        {"function () {}", "Function>@2-@5/h0 Jump>@6 Nop PushUndefined Return Nop Pop"},
        {"function f() { return .length; }", "ReferenceGlobal:f Function>@3-@9/h32 Jump>@10 Nop PushThis "
                                             "Member:length Return PushUndefined Return Nop AssignPop"},
    });
}

TEST_F(StatementTest, FunctionSourcePlaces) {
    const std::string text = "x = 1;\nfunction f() { return 1; }\n";
    TPointer<InstructionList> list = newInstructionList();
    Testing::Compiled compiled;
    // With true the compiler joins Assign and Pop into AssignPop; the count and the indexes below
    // rely on that.
    ASSERT_EQ(Testing::compileInto(*list, text, true, compiled), 0);
    std::vector<InstructionX*> instructions;
    // The pointers refer to values inside the list's nodes, so they are valid only while list is
    // alive and its nodes stay in place.
    for (InstructionNode* node = list->getHead(); node != nullptr; node = node->next) {
        instructions.push_back(&node->value);
    }
    // This has to stop the test on a wrong count, because the fixed indexes below reach up to 11.
    ASSERT_EQ(instructions.size(), 13u)
        << "ReferenceGlobal:x PushNumber:1 AssignPop ReferenceGlobal:f Function Jump Nop PushNumber:1 Return "
           "PushUndefined Return Nop AssignPop";
    // Code compiled from plain text carries as its source name the whole text with "@" in front.
    EXPECT_EQ(instructions[0]->sourceSymbol, getSymbol(String(("@" + text).c_str())));
    EXPECT_EQ(instructions[0]->line, 1);
    EXPECT_EQ(instructions[0]->column, 3) << "just after the name";
    // Indexes 6 and 11 are the two Nops that bound the body of f.
    const InstructionX& entry = *instructions[6];
    const InstructionX& end = *instructions[11];
    EXPECT_EQ(entry.line, 2);
    // The function's text, read from the source between the two, follows "function" and its name.
    EXPECT_EQ(text.substr(entry.position, end.position - entry.position), "() { return 1; }");
}

// The column is the one after the character at which parsing stopped. In "if c) a();" that is the
// c in column 4, so 5 is reported. Reading a line end moves to the next line at column 0, hence 2,
// 0 for the unclosed function. An else is taken only after a braced branch: after a(); it is read
// as an expression, and the error comes at b. do and try require braces, and a switch must start
// with a case.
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
    // The listing field holds the expected outcome here: the text of out, or "error: " and the
    // message when nothing catches the throw. The operator case adds 1 + 16 - 5 + 2 + 7 + 5 = 26,
    // where -9 >> 1 keeps its sign and gives -5. In the loop with break inside try, the finally
    // block still adds 1 before the loop ends, giving "01". Cases that add out2 rely on the call
    // on the left running first, since that call sets it.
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
    // Both settings must give the same outcome, so an instruction joined by the optimiser may not
    // change what a program does.
    for (const bool optimize : {false, true}) {
        for (const ListingCase& program : programs) {
            EXPECT_EQ(Testing::runText(program.source, optimize), program.listing)
                << program.source << (optimize ? " (optimised)" : "");
        }
    }
}

} // namespace
} // namespace Nuvra::Script

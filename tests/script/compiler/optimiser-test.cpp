/*
 * Checks which instruction patterns the optimiser fuses, by comparing readable listings of
 * compiled scripts with the expected text. Global cases compare whole programs; function cases
 * wrap their statements in a function with two arguments and two locals and cut the wrapping off
 * the listing again. Other tests assemble instructions by hand to put a jump target inside a
 * pattern, look for a fused tail call after a handler, and compare instruction counts with the
 * optimiser off and on. In a listing, >@n is the index of a target instruction, counted from the
 * start of the program.
 */
#include "script/compiler/asm.hpp"
#include "script/runtime/value/script-context.hpp"
#include "tests/script/compiler/disassembler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nuvra::Script {
namespace {

using Testing::compileText;
using Testing::listing;
using Testing::ListingCase;

// Gives the function cases a fixed numbering: a and b are arguments 0 and 1, i and j are locals 0
// and 1. The operands in the expected listings rely on it, so a change to the wrapping function
// changes them all.
class OptimiserTest : public Testing::CompilerTest {
protected:
    // The body of `function f(a, b) { var i, j; <body> }` between its entry and its closing return.
    static std::string body(const std::string& statements) {
        const std::string out = listing("function f(a, b) { var i, j; " + statements + " }");
        // The three Nops are the function's entry and one each for i and j, whose declarations
        // reduce to a Nop just as the statement "i;" does. Three instructions come before them,
        // the reference to f, Function and Jump, so the first instruction of the body has index 6.
        // Cutting the text does not renumber the targets, which is why a do-while at the start of
        // the body jumps back to @6.
        const std::string head = " Nop Nop Nop ";
        const std::size_t start = out.find(head);
        // Searches from the end because a nested function that is assigned to a variable closes
        // with the same four instructions; only the last such run belongs to f.
        const std::size_t end = out.rfind(" PushUndefined Return Nop AssignPop");
        // A listing without the expected frame comes back whole, so the failed comparison shows
        // all of it and no cut is computed from npos.
        if (start == std::string::npos || end == std::string::npos) {
            return out;
        }
        // The head ends with a space and the tail begins with one, so the result has none at
        // either side.
        return out.substr(start + head.size(), end - start - head.size());
    }
};

// Constants fold only where they meet directly. 1 + 2 + 3 becomes 6, but a + 1 + 2 groups as (a +
// 1) + 2 and keeps both additions, since a may hold a string. A negative literal is compiled as 0
// minus the number, hence ConstantStep:Subtract,5 after PushNumber:0. As statements, ++g and g++
// give the same instruction because nobody uses the value; the decrements keep their separate
// steps.
TEST_F(OptimiserTest, GlobalRules) {
    // Targets can be checked by counting: in the while case JumpUnlessGlobalLess has index 3 and
    // leaves to LeaveBlock at 5, the Jump at 4 goes back to the condition, and SetBreak names the
    // Label at 6, past LeaveBlock.
    expectListings(
        {
            {"x = 1 + 2 + 3;", "ReferenceGlobal:x PushNumber:6 AssignPop"},
            {"x = a + 1 + 2;", "ReferenceGlobal:x PushGlobal:a PushNumber:1 Add PushNumber:2 Add AssignPop"},
            {"x = 'a' + 'b';", "ReferenceGlobal:x PushString:\"a\" PushString:\"b\" Add AssignPop"},
            {"x = -5;", "ReferenceGlobal:x PushNumber:0 ConstantStep:Subtract,5 AssignPop"},
            {"x = y;", "ReferenceGlobal:x PushGlobal:y AssignPop"},
            {"x = y = 1;", "ReferenceGlobal:x ReferenceGlobal:y PushNumber:1 Assign AssignPop"},
            {"++g; g++;", "IncrementGlobal:g IncrementGlobal:g"},
            {"--g; g--;", "ReferenceGlobal:g PreDecrement Pop ReferenceGlobal:g PostDecrement Pop"},
            {"while (g < 10) { }",
             "EnterBlock SetBreak>@6 SetContinue>@0 JumpUnlessGlobalLess:g,10>@5 Jump>@3 LeaveBlock Label"},
            {"if (a > b) { }", "PushGlobal:a PushGlobal:b JumpUnlessGreater>@3 Label"},
            {"x = c ? 1 : 2;",
             "ReferenceGlobal:x PushGlobal:c JumpIfFalse>@5 PushNumber:1 Jump>@6 PushNumber:2 Nop AssignPop"},
        },
        true);
}

// A fused pair of locals names its right operand first, so i - j is LocalMinusLocal:1,0.
// LocalComparison and LocalElement name the left one first and mark a local with v and an argument
// with a. A store that ends in AssignLocalPop starts with Nop for a local of the function itself,
// and with TouchLocal for an argument or a variable of the enclosing function.
TEST_F(OptimiserTest, FunctionRules) {
    // The second operand of AssignLocalPop is a sum: 0 for =, 2 for += and 4 for -=, plus 1 for an
    // argument, plus 8 for a variable of the enclosing function. So i += 2 gives 2, b += 1 gives 2
    // + 1 = 3, and a -= 2 in the nested function gives 4 + 1 + 8 = 13. TouchLocal carries the same
    // sum without the operator part, 9 in that last case. AssignElementPop has no such additions:
    // += is 1 and -= is 2.
    const std::vector<ListingCase> cases = {
        {"return a - 1;", "ArgumentMinusConstant:0,1 Return"},
        {"return i - j;", "LocalMinusLocal:1,0 Return"},
        {"return i + j;", "LocalPlusLocal:1,0 Return"},
        {"return i * j;", "LocalTimesLocal:1,0 Return"},
        {"return i * i;", "LocalSquare:0 Return"},
        {"i = j * j;", "AssignLocalSquare:0,1"},
        {"i = i * j;", "Nop LocalTimesLocal:1,0 AssignLocalPop:0,0"},
        {"a = j;", "TouchLocal:0,1 Variable:1 AssignLocalPop:0,1"},
        {"a[i] = j;", "Argument:0 Variable:0 TouchElement Variable:1 AssignElementPop"},
        {"i = a[j] = b;", "Nop Argument:0 Variable:1 ReferenceElement Argument:1 Assign AssignLocalPop:0,0"},
        {"a[i] += j; a[j] -= 1;", "Argument:0 Variable:0 TouchElement Variable:1 AssignElementPop:0,1 "
                                  "Argument:0 Variable:1 TouchElement "
                                  "PushNumber:1 AssignElementPop:0,2"},
        {"++i;", "IncrementLocal:0"},
        {"i++;", "IncrementLocal:0"},
        {"i += 2; i -= j;", "Nop PushNumber:2 AssignLocalPop:0,2 Nop Variable:1 "
                            "AssignLocalPop:0,4"},
        {"b += 1;", "TouchLocal:1,1 PushNumber:1 AssignLocalPop:1,3"},
        {"var f = function () { i = 1; a -= 2; };",
         "ReferenceVariable:2 Function>@9-@18/h10 Jump>@19 Nop TouchLocal:0,8 PushNumber:1 "
         "AssignLocalPop:0,8 "
         "TouchLocal:0,9 PushNumber:2 AssignLocalPop:0,13 PushUndefined Return Nop AssignPop"},
        {"x = i += 2;", "ReferenceGlobal:x ReferenceVariable:0 PushNumber:2 AssignAdd AssignPop"},
        {"i;", "Nop"},
        {"a.m = i;", "Argument:0 TouchMember:m Variable:0 AssignMemberPop:m"},
        {"a.m = b.n;", "Argument:0 TouchMember:m Argument:1 Member:n AssignMemberPop:m"},
        {"a.m = i + 1;", "Argument:0 TouchMember:m Variable:0 PushNumber:1 Add AssignMemberPop:m"},
        // A local against a number: arithmetic but add (an object's text may run script code)
        // and the comparisons.
        {"return i * 3;", "LocalOpConstant:0,Multiply,3 Return"},
        {"return i === null;", "LocalNullTest:0,StrictEqual Return"},
        {"if (i != a) { }", "LocalComparison:v0,a0,NotEqual JumpIfFalse>@8"},
        {"return b == j;", "LocalComparison:a1,v1,Equal Return"},
        {"if (j != null) { }", "LocalNullTest:1,NotEqual JumpIfFalse>@8"},
        // An element of a local or argument at the key another holds; any other key stays apart.
        {"return a[i] * b[j];", "LocalElement:a0,v0,Element LocalElement:a1,v1,Element Multiply Return"},
        {"return a[i + 1];", "Argument:0 Variable:0 PushNumber:1 Add Element Return"},
        {"return a.m * 2 < b;", "Argument:0 Member:m ConstantStep:Multiply,2 Argument:1 Less Return"},
        {"j = (j + i * 3) % 7;", "Nop Variable:1 LocalOpConstant:0,Multiply,3 Add ConstantStep:Modulo,7 "
                                 "AssignLocalPop:1,0"},
        {"if (i % 2 == 1) { }", "LocalOpConstant:0,Modulo,2 ConstantStep:Equal,1 JumpIfFalse>@9"},
        {"if (i !== 0.5) { }", "LocalOpConstant:0,StrictNotEqual,0.5 JumpIfFalse>@8"},
        {"return i - 1 + (j / 4) + (i <= 2);",
         "LocalOpConstant:0,Subtract,1 LocalOpConstant:1,Divide,4 Add LocalOpConstant:0,LessOrEqual,2 Add "
         "Return"},
        {"a.m = i = j;", "Argument:0 TouchMember:m ReferenceVariable:0 Variable:1 Assign AssignMemberPop:m"},
        {"i = a.m = j;", "Nop Argument:0 ReferenceMember:m Variable:1 Assign AssignLocalPop:0,0"},
        {"a.m += i;", "Argument:0 ReferenceMember:m Variable:0 AssignAddPop"},
        // An object literal's members are made by their stores: nothing sees the object before.
        {"i = {p: a + 1};", "Nop NewObject Duplicate Argument:0 PushNumber:1 Add "
                            "AssignMemberPop:p AssignLocalPop:0,0"},
        {"i + a.m = j;", "Variable:0 Argument:0 ReferenceMember:m Add Variable:1 AssignPop"},
        {"i = {p: a, q: {}};", "Nop NewObject Duplicate Argument:0 "
                               "AssignMemberPop:p Duplicate NewObject AssignMemberPop:q AssignLocalPop:0,0"},
        {"a;", "Argument:0 Pop"},
        {"if (a == 5) { }", "JumpUnlessArgumentEqual:0,5>@7"},
        {"while (a < 3) { }",
         "EnterBlock SetBreak>@12 SetContinue>@6 JumpUnlessArgumentLess:0,3>@11 Jump>@9 LeaveBlock"},
        // A loop body with nothing that could break out of it needs no block of its own; a
        // counting loop whose step and condition make no call enters its block once.
        {"for (i = 0; i < a; i++) { j = i; }",
         "Nop PushNumber:0 AssignLocalPop:0,0 Jump>@11 IncrementLocal:0 LocalComparison:v0,a0,Less "
         "JumpIfFalse>@17 Nop Variable:0 AssignLocalPop:1,0 Jump>@10"},
        {"for (i = 0; i < a; i++) { g(); }", "Nop PushNumber:0 AssignLocalPop:0,0 Jump>@10 EnterBlock "
                                             "SetBreak>@25 SetContinue>@14 Jump>@18 "
                                             "EnterBlock SetBreak>@25 SetContinue>@14 IncrementLocal:0 "
                                             "LocalComparison:v0,a0,Less JumpIfFalse>@24 "
                                             "NewArgumentList CallGlobal:g Pop Jump>@17 LeaveBlock"},
        {"for (i = 0; i < a; i++) { if (i == j) { break; } }",
         "Nop PushNumber:0 AssignLocalPop:0,0 Jump>@10 EnterBlock SetBreak>@25 SetContinue>@14 "
         "Jump>@18 "
         "EnterBlock SetBreak>@25 SetContinue>@14 IncrementLocal:0 LocalComparison:v0,a0,Less "
         "JumpIfFalse>@24 "
         "LocalComparison:v0,v1,Equal JumpIfFalse>@23 Break Jump>@17 LeaveBlock"},
        {"for (i = 0; g(i); i++) { g(); }",
         "Nop PushNumber:0 AssignLocalPop:0,0 Jump>@11 IncrementLocal:0 NewArgumentList Variable:0 "
         "AppendArgument CallGlobal:g JumpIfFalse>@24 EnterBlock SetBreak>@24 SetContinue>@10 "
         "NewArgumentList "
         "CallGlobal:g Pop LeaveBlock Jump>@10"},
        // A do-while body runs without a block when nothing can break out of it.
        {"do { i++; } while (i < a);", "IncrementLocal:0 LocalComparison:v0,a0,Less JumpIfTrue>@6"},
        {"do { g(); } while (i < a);",
         "EnterBlock SetBreak>@15 SetContinue>@13 NewArgumentList CallGlobal:g Pop "
         "LeaveBlock LocalComparison:v0,a0,Less JumpIfTrue>@6"},
        {"return g(1);", "NewArgumentList PushNumber:1 AppendArgument TailCallGlobal:g"},
        {"return f(1);", "NewArgumentList PushNumber:1 AppendArgument TailCallGlobal:f"},
        {"return i(1);", "Variable:0 NewArgumentList PushNumber:1 AppendArgument TailCall"},
        {"return a.m();", "Argument:0 NewArgumentList TailCallMember:m"},
        {"return a.call(b);", "Argument:0 Argument:1 NewArgumentList TailCallWithThis"},
        {"return a.apply(b);", "Argument:0 Argument:1 NewArgumentList NewArray AppendArgument TailApply"},
        {"return new F();", "NewObject Duplicate PushGlobal:F SetPrototype NewArgumentList CallConstructor "
                            "ConstructResult Return"},
        // Inside a handler a call and its return stay apart: the frame must outlive the call.
        {"try { return g(); } finally { }",
         "EnterBlock TryMark SetCatch>null SetFinally>@24 SetBreakAfterFinally>@19 "
         "SetContinueAfterFinally>@20 SetReturnAfterFinally>@21 SetThrowAfterFinally>@22 NewArgumentList "
         "CallGlobal:g Return LeaveBlock Jump>@23 Break Continue Return Throw EnterBlock LeaveBlock"},
        {"try { } catch (e) { return g(); }",
         "EnterBlock TryMark SetCatch>@20 SetFinally>null SetBreakAfterFinally>@16 "
         "SetContinueAfterFinally>@17 SetReturnAfterFinally>@18 SetThrowAfterFinally>@19 LeaveBlock Jump>@33 "
         "Break Continue Return Throw CatchStackTrace ReferenceGlobal:e StoreReference EnterBlock "
         "SetFinally>null SetBreakAfterFinally>@16 "
         "SetContinueAfterFinally>@17 SetReturnAfterFinally>@18 SetThrowAfterFinally>@19 NewArgumentList "
         "CallGlobal:g Return LeaveBlock"},
        {"try { } finally { } return g();",
         "EnterBlock TryMark SetCatch>null SetFinally>@21 SetBreakAfterFinally>@16 "
         "SetContinueAfterFinally>@17 SetReturnAfterFinally>@18 SetThrowAfterFinally>@19 LeaveBlock Jump>@20 "
         "Break Continue Return Throw EnterBlock LeaveBlock NewArgumentList TailCallGlobal:g"},
    };
    // To check a loop, count from 6. In for (i = 0; i < a; i++) { j = i; } the Jump at 9 goes to
    // the comparison at 11, past the step at 10, so i++ does not run before the first round. The
    // Jump at 16 goes back to the step, and JumpIfFalse at 12 leaves to 17, the first instruction
    // after the loop.
    for (const ListingCase& c : cases) {
        // A mismatch does not stop the loop, so one changed rule shows every listing that it
        // alters.
        EXPECT_EQ(body(c.source), c.listing) << "source: " << c.source;
    }
}

// A function compiled inside a handler leaves the handler count of the function around it as
// it was: after the handler its return fuses with the call again.
TEST_F(OptimiserTest, HandlersEndAfterNestedFunctions) {
    // The first text ends one function inside the try block; the second ends two, one within the
    // other, and adds a catch block, so the count has to come back through both levels.
    for (const char* source : {
             "function f() { try { var g = function () { }; } finally { } return h(); }",
             "function f() { try { function g() { function k() { } } } catch (e) { } return h(); }",
         }) {
        const std::string out = listing(source);
        // h is called only after the handler. Were the handler still counted as open, the listing
        // would hold CallGlobal:h and a separate Return, as in the try cases of FunctionRules.
        EXPECT_NE(out.find("TailCallGlobal:h"), std::string::npos) << source << "\n" << out;
    }
}

// No instruction that a jump names is removed: the pattern is left as it stands.
TEST_F(OptimiserTest, JumpTargetsAreNeverFused) {
    // The assembler works on the list through a raw pointer. The list is declared first and so
    // outlives the assembler.
    TPointer<InstructionList> list = newInstructionList();
    Asm assembler;
    assembler.setInstructionList(list.get());
    const SourcePlace at;
    // The target does not exist yet, so the jump starts with null and is linked once its label has
    // been assembled.
    InstructionNode* jump = assembler.assembleProgramCounter(Op::Jump, nullptr, at);
    assembler.assemble(Op::PushNumber, "1", at);
    // The label makes the second push a jump target. Without it the two pushes and Add would fold
    // into PushNumber:3, as the constants in GlobalRules do, and the jump would have no place left
    // between the operands.
    assembler.linkProgramCounter(jump, assembler.assemble(Op::Label, at));
    assembler.assemble(Op::PushNumber, "2", at);
    assembler.assemble(Op::Add, at);
    {
        // The anchor covers only this block. The three instructions assembled under it still fuse
        // into one IncrementGlobal:g, so holding a label does not block a pattern that starts
        // after it.
        const Asm::Anchor anchor(assembler, assembler.assemble(Op::Label, at));
        assembler.assemble(Op::ReferenceGlobal, "g", at);
        assembler.assemble(Op::PreIncrement, at);
        assembler.assemble(Op::Pop, at);
    }
    // The labels take no index of their own in this listing: 0 is the jump, 1 the first push and 2
    // the second push, which the jump now names.
    EXPECT_EQ(Testing::disassemble(*list), "Jump>@2 PushNumber:1 PushNumber:2 Add IncrementGlobal:g");
    assembler.setInstructionList(nullptr);
}

// Every listing test compiles alike with the optimiser off; the optimiser only shortens code.
TEST_F(OptimiserTest, OffAndOnCompileTheSameTexts) {
    // The texts cover patterns inside larger code: a counting loop with a square, literals with an
    // element access and a break, a handler with all three parts, and a switch.
    const char* texts[] = {
        "function f(n) { var i, s = 0; for (i = 0; i < n; ++i) { s = s + i * i; } return s; }",
        "x = [1, 2, 3]; y = {a: x[0] + 1}; while (g < 10) { g++; if (g == 5) break; }",
        "try { f(); } catch (e) { g(e); } finally { h(); }",
        "switch (v) { case 1: x = 1; break; default: x = 2; }",
    };
    for (const char* text : texts) {
        // Both compilations start from the same text, so any difference in the instruction count
        // comes from the flag alone.
        const Testing::Compiled off = compileText(text, false);
        const Testing::Compiled on = compileText(text, true);
        EXPECT_EQ(off.result, 0) << text;
        EXPECT_EQ(on.result, 0) << text;
        // Equal counts are allowed, since a text may offer nothing to fuse; a larger count would
        // mean that a rule lengthened the code.
        EXPECT_LE(on.instructions, off.instructions) << text;
    }
}

} // namespace
} // namespace Nuvra::Script

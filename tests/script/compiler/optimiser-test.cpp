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

class OptimiserTest : public Testing::CompilerTest {
protected:
    // The body of `function f(a, b) { var i, j; <body> }` between its entry and its closing return.
    static std::string body(const std::string& statements) {
        const std::string out = listing("function f(a, b) { var i, j; " + statements + " }");
        const std::string head = " 1 1 1 ";
        const std::size_t start = out.find(head);
        const std::size_t end = out.rfind(" 3 60 1 72");
        if (start == std::string::npos || end == std::string::npos) {
            return out;
        }
        return out.substr(start + head.size(), end - start - head.size());
    }
};

TEST_F(OptimiserTest, GlobalRules) {
    expectListings(
        {
            {"x = 1 + 2 + 3;", "77:x 5:6 72"},
            {"x = a + 1 + 2;", "77:x 4:a 5:1 11 5:2 11 72"},
            {"x = 'a' + 'b';", "77:x 66:\"a\" 66:\"b\" 11 72"},
            {"x = -5;", "77:x 5:0 5:5 12 72"},
            {"x = y;", "77:x 4:y 72"},
            {"x = y = 1;", "77:x 77:y 5:1 8 72"},
            {"++g; g++;", "127:g 127:g"},
            {"--g; g--;", "77:g 88 57 77:g 89 57"},
            {"while (g < 10) { }", "47 51>@6 52>@0 132:g,10>@5 50>@3 48 2"},
            {"if (a > b) { }", "4:a 4:b 135>@3 2"},
            {"x = c ? 1 : 2;", "77:x 4:c 49>@5 5:1 50>@6 5:2 1 72"},
        },
        true);
}

TEST_F(OptimiserTest, FunctionRules) {
    const std::vector<ListingCase> cases = {
        {"return a - 1;", "128:0,1 60"},
        {"return i - j;", "129:1,0 60"},
        {"return i + j;", "130:1,0 60"},
        {"return i * j;", "134:1,0 60"},
        {"return i * i;", "138:0 60"},
        {"i = j * j;", "145:0,1"},
        {"i = i * j;", "108:0 134:1,0 72"},
        {"++i;", "146:0"},
        {"i++;", "108:0 87 57"},
        {"i;", "1"},
        {"a;", "103:0 57"},
        {"if (a == 5) { }", "131:0,5>@7"},
        {"while (a < 3) { }", "47 51>@12 52>@6 133:0,3>@11 50>@9 48"},
        {"return g(1);", "90 5:1 91 144:g"},
        {"return f(1);", "90 5:1 91 144:f"},
        {"return i(1);", "109:0 90 5:1 91 139"},
        {"return a.m();", "103:0 90 143:m"},
        {"return a.call(b);", "103:0 103:1 90 141"},
        {"return a.apply(b);", "103:0 103:1 90 74 91 142"},
        {"return new F();", "160 99 4:F 101 90 93 104 60"},
        // Inside a handler a call and its return stay apart: the frame must outlive the call.
        {"try { return g(); } finally { }",
         "47 136 61>null 62>@24 67>@19 68>@20 69>@21 70>@22 90 97:g 60 48 50>@23 53 54 60 63 47 48"},
        {"try { } catch (e) { return g(); }", "47 136 61>@20 62>null 67>@16 68>@17 69>@18 70>@19 48 50>@33 "
                                              "53 54 60 63 105 77:e 98 47 62>null 67>@16 "
                                              "68>@17 69>@18 70>@19 90 97:g 60 48"},
        {"try { } finally { } return g();",
         "47 136 61>null 62>@21 67>@16 68>@17 69>@18 70>@19 48 50>@20 53 54 60 63 47 48 90 144:g"},
    };
    for (const ListingCase& c : cases) {
        EXPECT_EQ(body(c.source), c.listing) << "source: " << c.source;
    }
}

// No instruction that a jump names is removed: the pattern is left as it stands.
TEST_F(OptimiserTest, JumpTargetsAreNeverFused) {
    TPointer<InstructionList> list = newInstructionList();
    Asm assembler;
    assembler.setInstructionList(list.get());
    const SourcePlace at;
    InstructionNode* jump = assembler.assembleProgramCounter(50, nullptr, at);
    assembler.assemble(5, "1", at);
    assembler.linkProgramCounter(jump, assembler.assemble(2, at));
    assembler.assemble(5, "2", at);
    assembler.assemble(11, at);
    {
        const Asm::Anchor anchor(assembler, assembler.assemble(2, at));
        assembler.assemble(77, "g", at);
        assembler.assemble(86, at);
        assembler.assemble(57, at);
    }
    EXPECT_EQ(Testing::disassemble(*list), "50>@2 5:1 5:2 11 127:g");
    assembler.setInstructionList(nullptr);
}

// Every listing test compiles alike with the optimiser off; the optimiser only shortens code.
TEST_F(OptimiserTest, OffAndOnCompileTheSameTexts) {
    const char* texts[] = {
        "function f(n) { var i, s = 0; for (i = 0; i < n; ++i) { s = s + i * i; } return s; }",
        "x = [1, 2, 3]; y = {a: x[0] + 1}; while (g < 10) { g++; if (g == 5) break; }",
        "try { f(); } catch (e) { g(e); } finally { h(); }",
        "switch (v) { case 1: x = 1; break; default: x = 2; }",
    };
    for (const char* text : texts) {
        const Testing::Compiled off = compileText(text, false);
        const Testing::Compiled on = compileText(text, true);
        EXPECT_EQ(off.result, 0) << text;
        EXPECT_EQ(on.result, 0) << text;
        EXPECT_LE(on.listing.size(), off.listing.size()) << text;
    }
}

} // namespace
} // namespace Nuvra::Script

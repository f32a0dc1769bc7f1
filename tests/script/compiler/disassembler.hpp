#pragma once

// Test tool: compiles source text into a fresh instruction list and prints it one instruction
// per word, "kind" or "kind:operand", jump targets as ">@n" (the target's place in the list).

#include "script/compiler/asm.hpp"
#include "script/runtime/value/script-context.hpp"
#include "tests/script/value/script-thread.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nuvra::Script::Testing {

std::string disassemble(const InstructionList& list);

struct Compiled {
    int result = 0;
    std::string listing;
    std::string error;
    int line = 0;
    int column = 0;
};

// Compiles `text` with the optimiser on or off; the listing holds what was emitted, also on error.
Compiled compileText(const std::string& text, bool optimize = true);

// The listing alone; "error: ..." with line and column when the text does not compile.
std::string listing(const std::string& text, bool optimize = true);

// Compiles into `list` with the source name "@" + text; the parser's result.
int compileInto(InstructionList& list, const std::string& text, bool optimize, Compiled& compiled);

// Compiles and runs `text` on the virtual machine and answers the text of its global "out",
// "error: " + the message of an uncaught script error, or "compile error".
std::string runText(const std::string& text, bool optimize = true);

struct ListingCase {
    const char* source;
    const char* listing;
};

struct ErrorCase {
    const char* source;
    const char* error;
    int line;
    int column;
};

// Each test compiles in a fresh script context of the thread.
class CompilerTest : public ScriptThread {
protected:
    static void expectListings(const std::vector<ListingCase>& cases, bool optimize = false) {
        for (const ListingCase& c : cases) {
            EXPECT_EQ(listing(c.source, optimize), c.listing) << "source: " << c.source;
        }
    }

    static void expectErrors(const std::vector<ErrorCase>& cases) {
        for (const ErrorCase& c : cases) {
            const Compiled compiled = compileText(c.source);
            EXPECT_EQ(compiled.result, 1) << c.source;
            EXPECT_EQ(compiled.error, c.error) << c.source;
            EXPECT_EQ(compiled.line, c.line) << c.source;
            EXPECT_EQ(compiled.column, c.column) << c.source;
        }
    }
};

} // namespace Nuvra::Script::Testing

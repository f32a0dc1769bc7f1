/*
 * Checks the compile entries of the executive by looking at what they append to the program and at
 * the fields that describe the last compile: compileResult, compileLine and compileName. Nothing
 * compiled here is executed by the tests, so they do not depend on machineRuns. The usual pattern
 * is to start the executive, note the program's tail or length, compile, and compare. The start
 * must come first, because without it there is no program to append to and compiling throws.
 */
#include "executive-fixture.hpp"

#include "base/system/shell-path.hpp"

#include <filesystem>

namespace ExecutiveTest {
namespace {

// An executive with its machine set up; whether the start program runs is not the point here.
void startExecutive() {
    initExecutive(0, nullptr, nullptr);
}

std::string sourceNameOf(const InstructionNode* node) {
    return textOf(getSymbolMirror(node->value.sourceSymbol));
}

TEST(CompileEntries, TextCarriesItsWholeTextAsSourceName) {
    inScriptThread([] {
        startExecutive();
        ExecutiveX_& executive = getExecutive();
        // The old tail is noted first because compiled code is appended: its next node is then the
        // first instruction of the new text.
        InstructionNode* before = executive.getProgram()->getTail();
        const char* text = "var a = 1;\nvar b = 2;";
        EXPECT_EQ(executive.compileString(text), compileSucceeded);
        ASSERT_NE(before->next, nullptr);
        // Text sources are marked with "@" followed by the text itself; files get "#" and their
        // path.
        EXPECT_EQ(sourceNameOf(before->next), std::string("@") + text);
        EXPECT_TRUE(executive.compileName.isEmpty());
        EXPECT_EQ(executive.compileResult, compileSucceeded);
        EXPECT_EQ(executive.compileLine, 2u);
    });
}

TEST(CompileEntries, FileCarriesItsFullPathAndTheNameAsPassed) {
    const SourceFile file("var a = 1;\n");
    inScriptThread([&] {
        startExecutive();
        ExecutiveX_& executive = getExecutive();
        InstructionNode* before = executive.getProgram()->getTail();
        EXPECT_EQ(executive.compileFile(file.name()), compileSucceeded);
        ASSERT_NE(before->next, nullptr);
        EXPECT_EQ(sourceNameOf(before->next), std::string("#") + file.name());
        EXPECT_EQ(textOf(executive.compileName), file.name());
    });
}

TEST(CompileEntries, MissingFileIsNotOpened) {
    inScriptThread([] {
        startExecutive();
        ExecutiveX_& executive = getExecutive();
        const std::size_t length = programLength(executive);
        EXPECT_EQ(executive.compileFile("/nonexistent/source.js"), compileNotOpened);
        EXPECT_EQ(executive.compileResult, compileNotOpened);
        EXPECT_EQ(textOf(executive.compileName), "/nonexistent/source.js");
        EXPECT_EQ(executive.compileFile(std::filesystem::temp_directory_path().c_str()), compileNotOpened)
            << "a directory is no source file";
        // A name of 5000 characters is longer than the 4096 Linux allows for a path, so it must be
        // refused like a missing file.
        EXPECT_EQ(executive.compileFile(std::string(5000, 'a').c_str()), compileNotOpened);
        EXPECT_EQ(programLength(executive), length);
    });
}

// Skipped lines are read and counted, so errors keep their true line.
TEST(CompileEntries, SkippedLinesKeepCounting) {
    const char* text = "#!/usr/bin/tavrin\nvar a = 1;\nvar = ;\n";
    const SourceFile file(text);
    const struct {
        std::uint32_t skip;
        int result;
        std::uint32_t line;
    } cases[] = {
        {1, compileFailed, 3},
        {2, compileFailed, 3},
        {3, compileSucceeded, 4},
        {9, compileSucceeded, 4},
    };
    for (const auto& c : cases) {
        inScriptThread([&] {
            startExecutive();
            ExecutiveX_& executive = getExecutive();
            EXPECT_EQ(executive.compileFileSkipLines(file.name(), c.skip), c.result) << c.skip;
            EXPECT_EQ(executive.compileLine, c.line) << c.skip;
            EXPECT_EQ(executive.compileStringSkipLines(text, c.skip), c.result) << c.skip;
            EXPECT_EQ(executive.compileLine, c.line) << c.skip;
            // The string compile came last, so the file's name from the call before it must be
            // gone.
            EXPECT_TRUE(executive.compileName.isEmpty());
        });
    }
}

TEST(CompileEntries, CompileStringXThrowsAndKeepsWhatWasEmitted) {
    inScriptThread([] {
        startExecutive();
        ExecutiveX_& executive = getExecutive();
        const std::size_t length = programLength(executive);
        EXPECT_EQ(errorOf([&] { executive.compileStringX("var a = 1; var = ;"); }), "Compile error");
        EXPECT_EQ(executive.compileResult, compileFailed);
        // The first statement was emitted before the second failed, and a plain compile does not
        // take it back; the splicing entries do.
        EXPECT_GT(programLength(executive), length);
        // errorOf gives an empty text when nothing is thrown, so this shows that compiling works
        // again after a failure.
        EXPECT_EQ(errorOf([&] { executive.compileStringX("var b = 2;"); }), "");
    });
}

TEST(CompileEntries, NeedTheMachine) {
    inScriptThread([] {
        EXPECT_EQ(errorOf([] { getExecutive().compileString("1;"); }), "virtual machine not started");
    });
}

} // namespace
} // namespace ExecutiveTest

#include "script/runtime/vm/stack-trace-text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Nuvra::Script;

namespace {

std::string caretLine(std::size_t indent) {
    return "     " + std::string(indent, ' ') + "^\n";
}

} // namespace

TEST(StackTraceText, MemorySourceShowsTheLineWithACaretUnderThePlace) {
    struct Case {
        const char* source;
        StackTraceEntry entry;
        std::string expected;
    };
    const std::string longLine(100, 'a');
    const Case cases[] = {
        // Line 2, the ")" of the call: the caret stands under it.
        {"a = 1;\nfoo(bar);\n",
         {1, 15, 2, 8},
         "- memory line 2 column 8 pos 15\n...  foo(bar);  ...\n" + caretLine(7)},
        // The first line, whose columns count one more: the excerpt still starts at the line.
        {"throw 5;", {1, 7, 1, 8}, "- memory line 1 column 8 pos 7\n...  throw 5;  ...\n" + caretLine(6)},
        // Column 1 of a last line that has no line feed.
        {"x;\ny", {1, 4, 2, 1}, "- memory line 2 column 1 pos 4\n...  y  ...\n" + caretLine(0)},
        // Tabs print as one blank; a carriage return ends the line.
        {"\tz = 1;\r\n", {1, 2, 1, 2}, "- memory line 1 column 2 pos 2\n...   z = 1;  ...\n" + caretLine(1)},
        // A long line is cut 55 characters before and 19 after the place.
        {nullptr, {1, 91, 1, 92}, ""},
        // A place past the end of the source has no excerpt.
        {"abc", {1, 9, 1, 9}, "- memory line 1 column 9 pos 9\n"},
    };
    for (const auto& c : cases) {
        if (c.source == nullptr) {
            const std::string text = stackTraceEntryText("@" + longLine + "\n", c.entry);
            EXPECT_EQ(text, "- memory line 1 column 92 pos 91\n...  " + std::string(65, 'a') + "  ...\n" +
                                caretLine(55));
            continue;
        }
        EXPECT_EQ(stackTraceEntryText(std::string("@") + c.source, c.entry), c.expected) << c.source;
    }
}

TEST(StackTraceText, FileSourceIsReadFromDiskAndAMissingFileGivesOnlyTheHeading) {
    const auto path =
        std::filesystem::temp_directory_path() / ("vm-trace-" + std::to_string(::getpid()) + ".js");
    std::ofstream(path) << "var a;\n  throw 'x';\n";
    const StackTraceEntry entry{1, 18, 2, 11};
    EXPECT_EQ(stackTraceEntryText("#" + path.string(), entry),
              "- file " + path.string() + " line 2 column 11 pos 18\n...    throw 'x';  ...\n" +
                  caretLine(10));
    std::filesystem::remove(path);
    EXPECT_EQ(stackTraceEntryText("#" + path.string(), entry),
              "- file " + path.string() + " line 2 column 11 pos 18\n");
}

TEST(StackTraceText, NamesThatAreNoSourceGiveNothing) {
    EXPECT_EQ(stackTraceEntryText("", {1, 1, 1, 1}), "");
    EXPECT_EQ(stackTraceEntryText("length", {1, 1, 1, 1}), "");
}

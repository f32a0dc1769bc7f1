/*
 * Checks how Shell takes paths apart and rewrites them. The splitting and normalising tests work
 * on text alone, with both slash and backslash as separators. The realpath test changes the
 * working directory of the whole process, so it saves the old one and restores it before its
 * folder goes away.
 */
#include "base/system/shell-path.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Zelo::Kor::System;
using Zelo::Kor::DataStructures::TString;

namespace {

TEST(ShellPath, Pieces) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* folderWithSeparator;
        // Extension and basename are split at the last dot of the whole path, not of the file
        // name. So "dir.old\\file" gives "old\\file" and "dir", and the basename keeps its folder.
        const char* extension;
        const char* basename;
    } cases[] = {
        {"a/b\\c.txt", "c.txt", "a/b", "a/b\\", "txt", "a/b\\c"},
        {"c.txt", "c.txt", "", "", "txt", "c"},
        {"dir.old\\file", "file", "dir.old", "dir.old\\", "old\\file", "dir"},
        {"a\\b.tar.gz", "b.tar.gz", "a", "a\\", "gz", "a\\b.tar"},
        {"readme", "readme", "", "", "", "readme"},
        {"/x/", "", "/x", "/x/", "", "/x/"},
        {"/x", "x", "", "/", "", "/x"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(Shell::getFileName(c.path)), c.name) << c.path;
        EXPECT_EQ(textOf(Shell::getFilePath(c.path)), c.folder) << c.path;
        EXPECT_EQ(textOf(Shell::getFilePathX(c.path)), c.folderWithSeparator) << c.path;
        EXPECT_EQ(textOf(Shell::getFileExtension(c.path)), c.extension) << c.path;
        EXPECT_EQ(textOf(Shell::getFileBasename(c.path)), c.basename) << c.path;
    }
}

TEST(ShellPath, AbsoluteAndNormalised) {
    EXPECT_TRUE(Shell::isAbsolutePath("\\x"));
    EXPECT_TRUE(Shell::isAbsolutePath("/x"));
    // A drive letter does not make a path absolute here; only a leading separator does.
    EXPECT_FALSE(Shell::isAbsolutePath("C:\\x"));
    EXPECT_FALSE(Shell::isAbsolutePath(""));
    EXPECT_FALSE(Shell::isAbsolutePath("x/y"));
    EXPECT_EQ(textOf(Shell::normalizePath("a\\b/c\\")), "a/b/c/");
}

TEST(ShellPath, RealpathIsLexical) {
    TemporaryFolder folder;
    std::string cwd = textOf(Shell::getCwd());
    ASSERT_TRUE(Shell::setCwd(folder.path().c_str()));
    // Asked from the system, because the temporary folder's name may itself lead through a link.
    std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(textOf(Shell::realpath("a/./b/../c")), here + "/a/c");
    EXPECT_EQ(textOf(Shell::realpath("sub\\x")), here + "/sub/x");
    EXPECT_EQ(textOf(Shell::realpath("/p/q/../r")), "/p/r");
    EXPECT_EQ(textOf(Shell::realpath("")), "");
    // 5000 characters are more than the 4096 Linux allows for a path, and the result is empty.
    EXPECT_EQ(textOf(Shell::realpath(std::string(5000, 'a').c_str())), "");
    // A link in the path stays as written.
    ASSERT_EQ(symlink("/usr", folder.path("link").c_str()), 0);
    // Following the link would lead to /usr and then to /x; working on the text alone just cancels
    // "link" against "..".
    EXPECT_EQ(textOf(Shell::realpath("link/../x")), here + "/x");
    ASSERT_TRUE(Shell::setCwd(cwd.c_str()));
    EXPECT_FALSE(Shell::setCwd(folder.path("missing").c_str()));
}

TEST(ShellPath, ExecutableFolder) {
    std::string expected = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(textOf(Shell::getPathExecutable()), expected);
}

} // namespace

// Scripts may write paths with "\\" as well as "/": every shell service that takes a path must
// reach the same file either way.

#include "base/system/shell-contents.hpp"
#include "base/system/shell-file.hpp"
#include "base/system/shell-text-replace.hpp"
#include "base/system/shell-tree.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace Zelo::Kor::System;
using Zelo::Kor::DataStructures::TString;

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own. The calls under test receive the backslashed spelling, while
// results are checked through the "/" spelling, so a service that took a backslash for an ordinary
// character of a file name would fail here.
class ShellSeparators : public ::testing::Test {
protected:
    // The folder with "/", then the name with every "/" written as "\\".
    std::string backslashed(const std::string& name) {
        std::string path = folder.path() + "\\" + name;
        // Replacing starts behind the folder's own path, which stays as it is: folder "/tmp/x" and
        // name "a/b" give "/tmp/x\a\b".
        std::replace(path.begin() + std::ptrdiff_t(folder.path().size()), path.end(), '/', '\\');
        return path;
    }
    TemporaryFolder folder;
};

TEST_F(ShellSeparators, FilesAndFolders) {
    std::string deep = backslashed("a/b");
    ASSERT_TRUE(Shell::mkdirRecursively(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(folder.path("a/b")));
    EXPECT_TRUE(Shell::directoryExists(deep.c_str()));
    // The folder exists by now, and that must count as success.
    EXPECT_TRUE(Shell::mkdirRecursivelyIfNotExists(deep.c_str()));
    EXPECT_TRUE(Shell::isDirEmpty(deep.c_str()));

    std::string file = backslashed("a/b/f.txt");
    ASSERT_TRUE(Shell::filePutContents(file.c_str(), TString<char>("cat\n")));
    EXPECT_EQ(TemporaryFolder::read(folder.path("a/b/f.txt")), "cat\n");
    EXPECT_TRUE(Shell::fileExists(file.c_str()));
    EXPECT_FALSE(Shell::isDirEmpty(deep.c_str()));
    TString<char> text;
    ASSERT_TRUE(Shell::fileGetContents(file.c_str(), text));
    EXPECT_EQ(textOf(text), "cat\n");
    EXPECT_TRUE(Shell::touch(file.c_str()));
    // Both spellings name one file, so its time is compared with itself and the answer must be 0.
    EXPECT_EQ(Shell::compareLastWriteTime(file.c_str(), folder.path("a/b/f.txt").c_str()), 0);

    std::string copy = backslashed("a/copy.txt");
    ASSERT_TRUE(Shell::copyFile(file.c_str(), copy.c_str()));
    EXPECT_EQ(TemporaryFolder::read(folder.path("a/copy.txt")), "cat\n");
    std::string moved = backslashed("a/b/moved.txt");
    ASSERT_TRUE(Shell::rename(copy.c_str(), moved.c_str()));
    EXPECT_TRUE(fs::exists(folder.path("a/b/moved.txt")));

    Shell::ReplacementPairs<char> pairs;
    // Element 0 of a pair is the text to find, element 1 what replaces it.
    pairs.index(0).index(0) = TString<char>("cat");
    pairs.index(0).index(1) = TString<char>("dog");
    // No folder "out" exists yet; the replacement has to create it from the backslashed path.
    std::string replaced = backslashed("out/r.txt");
    ASSERT_TRUE(Shell::fileReplaceText(file.c_str(), replaced.c_str(), pairs, 100));
    EXPECT_EQ(TemporaryFolder::read(folder.path("out/r.txt")), "dog\n");

    // The last part stands for a file, so the folders wanted are m and m/n.
    ASSERT_TRUE(Shell::mkdirFilePath(backslashed("m/n/file").c_str()));
    EXPECT_TRUE(fs::is_directory(folder.path("m/n")));
    EXPECT_TRUE(Shell::removeFile(moved.c_str()));
    EXPECT_FALSE(fs::exists(folder.path("a/b/moved.txt")));
}

TEST_F(ShellSeparators, TreeWalks) {
    folder.write("t/x.bak", "x");
    folder.write("t/s/y.bak", "y");
    folder.write("t/s/keep", "k");
    // Neither c nor c/d exists, so the copy has to make both levels.
    ASSERT_TRUE(Shell::copyDirRecursively(backslashed("t").c_str(), backslashed("c/d").c_str()));
    EXPECT_EQ(TemporaryFolder::read(folder.path("c/d/s/y.bak")), "y");
    ASSERT_TRUE(Shell::copyFilesToDirectory(backslashed("t/s").c_str(), backslashed("flat").c_str()));
    EXPECT_EQ(TemporaryFolder::read(folder.path("flat/keep")), "k");

    // The pattern must match at both depths yet spare "keep", which holds t/s in place for the
    // next step.
    ASSERT_TRUE(Shell::removeFileRecursively(backslashed("t").c_str(), "*.bak"));
    EXPECT_FALSE(fs::exists(folder.path("t/x.bak")));
    EXPECT_FALSE(fs::exists(folder.path("t/s/y.bak")));
    // "keep" is the last file in t/s, so the folder has to go with it.
    EXPECT_TRUE(Shell::removeFileAndDirectoryIfEmpty(backslashed("t/s/keep").c_str()));
    EXPECT_FALSE(fs::exists(folder.path("t/s")));

    // Only the content goes: is_empty below would throw if c itself had been removed.
    ASSERT_TRUE(Shell::removeDirContentRecursively(backslashed("c").c_str()));
    EXPECT_TRUE(fs::is_empty(folder.path("c")));
    // All three files written under t are gone by now, so no file is left to keep a folder alive.
    ASSERT_TRUE(Shell::removeEmptyDirRecursively(backslashed("t").c_str()));
    EXPECT_FALSE(fs::exists(folder.path("t")));
    // Unlike t, flat still holds at least "keep", so this removal has to cope with a folder that
    // is not empty.
    ASSERT_TRUE(Shell::removeDirRecursively(backslashed("flat").c_str()));
    EXPECT_FALSE(fs::exists(folder.path("flat")));
}

} // namespace

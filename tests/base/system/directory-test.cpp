/*
 * Checks searching, listing, removing and copying of folders against real trees built in a
 * temporary folder. ShellFind walks one folder by pattern and keeps its last entry after the end,
 * while the Shell functions build lists or work through whole trees. Each test sets up files,
 * links and modes, makes the call, then looks at the disk as well as the return value, because a
 * failed call may already have done part of its work. Links count as entries of their own and are
 * not entered.
 */
#include "base/system/shell-find.hpp"
#include "base/system/shell-tree.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Zelo::Kor::System;

namespace {

namespace fs = std::filesystem;

struct Found {
    std::string name;
    bool isDirectory;
    bool isReadOnly;
    bool operator==(const Found&) const = default;
};

// Collects a whole walk. find() already stands on the first match, so the entry is taken before
// next() is called, and a pattern without matches gives an empty vector.
std::vector<Found> walk(const std::string& pattern) {
    ShellFind finder;
    std::vector<Found> found;
    for (bool valid = finder.find(pattern.c_str()); valid; valid = finder.next()) {
        EXPECT_TRUE(finder.isValid);
        // Exactly one of the two flags is set for an entry.
        EXPECT_NE(finder.isFile, finder.isDirectory);
        // The name is copied into a string here, before next() moves the finder on.
        found.push_back({finder.name, finder.isDirectory, finder.isReadOnly()});
    }
    EXPECT_FALSE(finder.isValid);
    return found;
}

std::vector<std::string> names(const std::string& pattern) {
    std::vector<std::string> result;
    for (const Found& entry : walk(pattern)) {
        result.push_back(entry.name);
    }
    return result;
}

std::vector<std::string> listOf(const Shell::PathList& list) {
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < list.getLength(); ++i) {
        // The cast lets a const list be read through index(); building from pointer and length
        // relies on no terminator.
        const auto& text = const_cast<Shell::PathList&>(list).index(i);
        result.emplace_back(text.data(), text.length());
    }
    return result;
}

// Lists all entries below the root by relative path, marking folders with "/" and links with "@".
// Sorting is needed because the iterator gives no fixed order.
std::vector<std::string> tree(const std::string& root) {
    std::vector<std::string> entries;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        // The link test comes first because is_directory() follows links and would report a linked
        // folder as a plain one.
        std::string kind = entry.is_symlink() ? "@" : entry.is_directory() ? "/" : "";
        entries.push_back(entry.path().lexically_relative(root).string() + kind);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Every test gets its own folder, so leftovers of one cannot change the listing of another.
class Directory : public ::testing::Test {
protected:
    std::string path(const std::string& name = "") { return folder.path(name); }
    TemporaryFolder folder;
};

TEST_F(Directory, FindSortsByBytesAndMatchesDotNames) {
    folder.write("b.txt", "");
    folder.write("a.txt", "");
    folder.write("B.txt", "");
    folder.write(".hidden", "");
    folder.write("noext", "");
    fs::create_directory(path("dir.d"));
    std::vector<Found> all = walk(path("*"));
    // Six created entries plus "." and "..".
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0], (Found{".", true, false}));
    EXPECT_EQ(all[1], (Found{"..", true, false}));
    // Byte order puts "." (0x2E) before "B" (0x42) and "B" before "a" (0x61).
    EXPECT_EQ(names(path("*")),
              (std::vector<std::string>{".", "..", ".hidden", "B.txt", "a.txt", "b.txt", "dir.d", "noext"}));
    // "*.*" means everything here, so it matches "noext" although that name has no dot.
    EXPECT_EQ(names(path("*.*")), names(path("*")));
    EXPECT_EQ(names(path("?.txt")), (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(names(path("b.*")), (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(names(path("noext")), (std::vector<std::string>{"noext"}));
    // A backslash separates folder and pattern just as a slash does.
    EXPECT_EQ(names(path() + "\\*.txt"), (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
}

// In a shell pattern a[1].txt would match a1.txt and not itself; here only * and ? are special, so
// the name matches literally.
TEST_F(Directory, BracketsAreOrdinaryCharacters) {
    folder.write("a[1].txt", "");
    folder.write("a1.txt", "");
    EXPECT_EQ(names(path("a[1].txt")), (std::vector<std::string>{"a[1].txt"}));
    EXPECT_EQ(names(path("a[*")), (std::vector<std::string>{"a[1].txt"}));
}

TEST_F(Directory, FindReportsKindsAndReadOnly) {
    std::string readOnly = folder.write("ro", "");
    chmod(readOnly.c_str(), 0444);
    fs::create_directory(path("sub"));
    // A link to a folder has to appear as a file, so that a walk which descends into folders does
    // not enter it.
    fs::create_directory_symlink(path("sub"), path("link"));
    std::vector<Found> found = walk(path("*"));
    std::vector<Found> expected = {{".", true, false},
                                   {"..", true, false},
                                   {"link", false, false},
                                   {"ro", false, true},
                                   {"sub", true, false}};
    EXPECT_EQ(found, expected);
}

TEST_F(Directory, FinderStates) {
    folder.write("one", "");
    ShellFind finder;
    // Before the first find the state is defined: not valid, an empty name, and nothing to step
    // to.
    EXPECT_FALSE(finder.isValid);
    EXPECT_STREQ(finder.name, "");
    EXPECT_FALSE(finder.next());
    EXPECT_FALSE(finder.find(path("nothing*").c_str()));
    EXPECT_FALSE(finder.find(path("missing/*").c_str()));
    // A path that ends in a slash leaves no name to match, so nothing is found even though the
    // folder exists.
    EXPECT_FALSE(finder.find((path() + "/").c_str()));
    ASSERT_TRUE(finder.find(path("one").c_str()));
    EXPECT_STREQ(finder.name, "one");
    EXPECT_FALSE(finder.next());
    EXPECT_FALSE(finder.isValid);
    EXPECT_STREQ(finder.name, "one"); // the last entry stays readable
    EXPECT_FALSE(finder.next());
    ASSERT_TRUE(finder.find(path("*").c_str()));
    ASSERT_TRUE(finder.find(path("o*").c_str())); // a new find ends the running one
    EXPECT_STREQ(finder.name, "one");
    // Closing ends a walk that still stands on an entry; a later next() reports false and does not
    // resume it.
    finder.close();
    EXPECT_FALSE(finder.isValid);
    EXPECT_FALSE(finder.next());
}

// The read-only question is answered for the last entry after the walk ends, and a later find
// that matches nothing, in another folder, does not change which entry that is.
TEST_F(Directory, ReadOnlyOfTheLastEntryOutlivesTheWalk) {
    chmod(folder.write("ro", "").c_str(), 0444);
    folder.write("other/rw", "");
    ShellFind finder;
    // No entry has been found yet, so the answer is false.
    EXPECT_FALSE(finder.isReadOnly());
    ASSERT_TRUE(finder.find(path("ro").c_str()));
    EXPECT_FALSE(finder.next());
    EXPECT_FALSE(finder.find(path("other/nothing*").c_str()));
    EXPECT_STREQ(finder.name, "ro");
    EXPECT_TRUE(finder.isReadOnly());
}

// Results keep the folder part and the separator of the pattern as written, so "d\*.txt" gives
// "d\a.txt". Each call replaces what the list held before.
TEST_F(Directory, FileAndDirectoryLists) {
    folder.write("d/a.txt", "");
    folder.write("d/b.txt", "");
    folder.write("d/c.log", "");
    fs::create_directories(path("d/sub.txt"));
    Shell::PathList list;
    std::string d = path("d");
    Shell::getFileList((d + "\\*.txt").c_str(), list);
    EXPECT_EQ(listOf(list), (std::vector<std::string>{d + "\\a.txt", d + "\\b.txt"}));
    // "." and ".." match the pattern as well but are left out of the folder list.
    Shell::getDirList((d + "/*").c_str(), list);
    EXPECT_EQ(listOf(list), (std::vector<std::string>{d + "/sub.txt"}));
    Shell::getFileList((d + "/a.txt").c_str(), list);
    EXPECT_EQ(listOf(list), (std::vector<std::string>{d + "/a.txt"}));
    Shell::getFileList((d + "/zz.txt").c_str(), list);
    EXPECT_TRUE(listOf(list).empty());
    // Without a wildcard the path names the entry itself: a folder is missing from the file list
    // and is the one result of the folder list.
    Shell::getFileList(d.c_str(), list);
    EXPECT_TRUE(listOf(list).empty());
    Shell::getDirList(d.c_str(), list);
    EXPECT_EQ(listOf(list), (std::vector<std::string>{d}));
    Shell::getFileList((path("missing") + "/*").c_str(), list);
    EXPECT_TRUE(listOf(list).empty());
}

TEST_F(Directory, IsDirEmpty) {
    fs::create_directories(path("outer/inner"));
    EXPECT_FALSE(Shell::isDirEmpty(path("outer").c_str()));
    EXPECT_TRUE(Shell::isDirEmpty(path("outer/inner").c_str()));
    // A folder that does not exist counts as empty, so true does not prove that it is there.
    EXPECT_TRUE(Shell::isDirEmpty(path("missing").c_str()));
    folder.write("dot/.x", "");
    EXPECT_FALSE(Shell::isDirEmpty(path("dot").c_str()));
}

TEST_F(Directory, RemoveFileAndDirectoryIfEmpty) {
    std::string first = folder.write("d/one", "");
    std::string second = folder.write("d/two", "");
    // The result tells whether the folder went, not the file: the first call deletes "one" but
    // returns false because "two" remains.
    EXPECT_FALSE(Shell::removeFileAndDirectoryIfEmpty(first.c_str()));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(path("d")));
    EXPECT_TRUE(Shell::removeFileAndDirectoryIfEmpty(second.c_str()));
    EXPECT_FALSE(fs::exists(path("d")));
    // The file is already gone, so there is nothing to remove and the result is false.
    EXPECT_FALSE(Shell::removeFileAndDirectoryIfEmpty(second.c_str()));
    EXPECT_FALSE(Shell::removeFileAndDirectoryIfEmpty(""));
}

// A link inside the tree goes as a link; what it points at is left alone.
TEST_F(Directory, RemoveContentNeverFollowsLinks) {
    std::string outside = folder.write("outside/keep.txt", "keep");
    folder.write("t/a.txt", "");
    folder.write("t/sub/b.txt", "");
    folder.write("t/sub/deeper/c.txt", "");
    fs::create_directory_symlink(path("outside"), path("t/sub/dirlink"));
    fs::create_symlink(outside, path("t/filelink"));
    // Only the content is removed; the folder passed in stays.
    ASSERT_TRUE(Shell::removeDirContentRecursively(path("t").c_str()));
    EXPECT_TRUE(fs::is_directory(path("t")));
    EXPECT_TRUE(fs::is_empty(path("t")));
    EXPECT_EQ(TemporaryFolder::read(outside), "keep");
}

// On POSIX systems deleting a file depends on the mode of its folder, not its own, so keeping 0444
// files is a rule of these functions. The walk goes in name order and stops at the first failure:
// "a" is gone, "b" fails and "c" is not reached.
TEST_F(Directory, RemoveContentKeepsReadOnlyFiles) {
    folder.write("t/a/1.txt", "");
    std::string readOnly = folder.write("t/b/ro.txt", "");
    folder.write("t/c/3.txt", "");
    chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(Shell::removeDirContentRecursively(path("t").c_str()));
    EXPECT_TRUE(fs::exists(readOnly));
    EXPECT_FALSE(fs::exists(path("t/a"))); // done before the failure stays done
    EXPECT_TRUE(fs::exists(path("t/c/3.txt")));
    EXPECT_FALSE(Shell::removeDirRecursively(path("t").c_str()));
    EXPECT_TRUE(fs::exists(readOnly));
}

TEST_F(Directory, WalksRefuseTheEmptyPathAndLinkedRoots) {
    folder.write("real/file", "x");
    fs::create_directory_symlink(path("real"), path("link"));
    // An empty root is refused outright, since putting "/" behind it would name the root of the
    // file system.
    EXPECT_FALSE(Shell::removeDirContentRecursively(""));
    EXPECT_FALSE(Shell::removeDirRecursively(""));
    EXPECT_FALSE(Shell::removeEmptyDirRecursively(""));
    EXPECT_FALSE(Shell::removeFileRecursively("", "*"));
    EXPECT_FALSE(Shell::copyDirRecursively("", path("copy").c_str()));
    EXPECT_FALSE(Shell::copyFilesToDirectory("", path("copy").c_str()));
    // A link given as the root is refused, so the real folder behind it keeps its file.
    EXPECT_FALSE(Shell::removeDirContentRecursively(path("link").c_str()));
    EXPECT_FALSE(Shell::removeDirRecursively(path("link").c_str()));
    EXPECT_TRUE(fs::exists(path("real/file")));
}

TEST_F(Directory, RemoveDirRecursively) {
    folder.write("t/sub/x", "");
    ASSERT_TRUE(Shell::removeDirRecursively(path("t").c_str()));
    EXPECT_FALSE(fs::exists(path("t")));
}

TEST_F(Directory, RemoveEmptyDirectories) {
    fs::create_directories(path("e/a/b/c"));
    fs::create_directories(path("e/d"));
    // The tree holds folders only, so each becomes empty once its children are gone, and the root
    // goes last.
    ASSERT_TRUE(Shell::removeEmptyDirRecursively(path("e").c_str()));
    EXPECT_FALSE(fs::exists(path("e")));

    fs::create_directories(path("f/empty/deeper"));
    folder.write("f/full/file", "");
    // The file keeps "full" and the root in place, so the result is false, yet the empty branch
    // has been removed.
    EXPECT_FALSE(Shell::removeEmptyDirRecursively(path("f").c_str()));
    EXPECT_FALSE(fs::exists(path("f/empty")));
    EXPECT_TRUE(fs::exists(path("f/full/file")));
    EXPECT_FALSE(Shell::removeEmptyDirRecursively(path("missing").c_str()));
}

TEST_F(Directory, RemoveFileRecursively) {
    folder.write("r/a.bak", "");
    folder.write("r/a.txt", "");
    folder.write("r/s/b.bak", "");
    folder.write("r/s/t/c.bak", "");
    fs::create_directories(path("r/dir.bak"));
    // The pattern applies to files at every depth. The folder "dir.bak" matches by name but stays,
    // as does "s/t", which is empty afterwards.
    ASSERT_TRUE(Shell::removeFileRecursively(path("r").c_str(), "*.bak"));
    EXPECT_EQ(tree(path("r")), (std::vector<std::string>{"a.txt", "dir.bak/", "s/", "s/t/"}));
}

TEST_F(Directory, CopyTreeWithLinks) {
    std::string outside = folder.write("outside/target.txt", "target");
    std::string source = path("src");
    folder.write("src/a.txt", "A");
    folder.write("src/sub/b.txt", "B");
    fs::create_directories(path("src/empty"));
    fs::create_symlink(outside, path("src/sub/link"));
    fs::create_directory_symlink(path("outside"), path("src/dirlink"));
    // Mode 0600 is narrower than the usual default for new files, so finding it on the copy shows
    // that the mode was carried over.
    chmod(path("src/a.txt").c_str(), 0600);
    // The old content is longer than the new, so a copy that did not truncate would leave a
    // visible tail behind "A".
    folder.write("dst/a.txt", "old A that is longer");

    ASSERT_TRUE(Shell::copyDirRecursively(source.c_str(), path("dst").c_str()));
    EXPECT_EQ(tree(path("dst")),
              (std::vector<std::string>{"a.txt", "dirlink@", "empty/", "sub/", "sub/b.txt", "sub/link@"}));
    EXPECT_EQ(TemporaryFolder::read(path("dst/a.txt")), "A");
    // The link is copied as a link with the same target text; the file it names is not duplicated.
    EXPECT_EQ(fs::read_symlink(path("dst/sub/link")), outside);
    EXPECT_EQ(fs::status(path("dst/a.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TemporaryFolder::read(outside), "target");

    // Missing parents of the target are created, and the result equals the copy merged into an
    // existing folder.
    ASSERT_TRUE(Shell::copyDirRecursively(source.c_str(), path("deep/new/target").c_str()));
    EXPECT_EQ(tree(path("deep/new/target")), tree(path("dst")));
}

// Copying into a folder below the source would let the walk meet its own output. The refusal comes
// before "inside" is created, as the unchanged listing shows.
TEST_F(Directory, CopyIntoItselfIsRefused) {
    folder.write("src/a.txt", "A");
    EXPECT_FALSE(Shell::copyDirRecursively(path("src").c_str(), path("src/inside").c_str()));
    EXPECT_FALSE(Shell::copyDirRecursively(path("src").c_str(), path("src").c_str()));
    EXPECT_EQ(tree(path("src")), (std::vector<std::string>{"a.txt"}));
}

TEST_F(Directory, CopyFilesOnly) {
    folder.write("src/a.txt", "A");
    folder.write("src/sub/b.txt", "B");
    folder.write("dst/a.txt", "old");
    ASSERT_TRUE(Shell::copyFilesToDirectory(path("src").c_str(), path("dst").c_str()));
    // Subfolders are skipped completely; not even an empty "sub" appears in the target.
    EXPECT_EQ(tree(path("dst")), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(TemporaryFolder::read(path("dst/a.txt")), "A");
    ASSERT_TRUE(Shell::copyFilesToDirectory(path("src").c_str(), path("new/dst").c_str()));
    EXPECT_EQ(tree(path("new/dst")), (std::vector<std::string>{"a.txt"}));
}

} // namespace

// Directory walks over awkward trees: names that differ only in case or sort by bytes, links
// that point back into the tree or nowhere, links out of it, and times kept by the copies.

#include "base/system/shell-file.hpp"
#include "base/system/shell-tree.hpp"
#include "tests/base/stream/temporary-folder.hpp"
#include "tests/base/system/tree-listing.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Zelo::Kor::System;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> listOf(Shell::PathList& list) {
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < list.getLength(); ++i) {
        result.emplace_back(list.index(i).data(), list.index(i).length());
    }
    return result;
}

// Uses a new list for each call, so no result depends on an earlier one.
std::vector<std::string> fileList(const std::string& pattern) {
    Shell::PathList list;
    Shell::getFileList(pattern.c_str(), list);
    return listOf(list);
}

std::vector<std::string> dirList(const std::string& pattern) {
    Shell::PathList list;
    Shell::getDirList(pattern.c_str(), list);
    return listOf(list);
}

// lstat reads the link itself, so the time returned is not that of the link's target.
timespec modificationTime(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mtim;
}

// utimensat takes the access time first and the modification time second; both get the same value.
// A failed assertion leaves only this helper, and the calling test goes on.
void setModificationTime(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class DirectoryWalk : public ::testing::Test {
protected:
    std::string path(const std::string& name = "") { return folder.path(name); }
    TemporaryFolder folder;
};

TEST_F(DirectoryWalk, ListsSortByBytesAndMatchCase) {
    // Created out of order; "\xc3\xa4" is a UTF-8 letter, above every ASCII byte.
    for (const char* name : {"b", "\xc3\xa4", "B", "10", "a", "_x", "9", "A"}) {
        // Every name exists once as a file and once as a folder, so both kinds of list are tested
        // with the same set.
        folder.write(std::string("files/") + name, "");
        fs::create_directories(path(std::string("dirs/") + name));
    }
    std::string files = path("files");
    // Plain byte order: "10" comes before "9" because "1" is the smaller byte, and "_" (0x5F)
    // falls between the capitals and the small letters.
    std::vector<std::string> sorted = {"10", "9", "A", "B", "_x", "a", "b", "\xc3\xa4"};
    std::vector<std::string> expected;
    for (const std::string& name : sorted) {
        expected.push_back(files + "/" + name);
    }
    EXPECT_EQ(fileList(files + "/*"), expected);
    // Matching respects case, so "a*" leaves out "A".
    EXPECT_EQ(fileList(files + "/a*"), (std::vector<std::string>{files + "/a"}));
    EXPECT_EQ(fileList(files + "/A"), (std::vector<std::string>{files + "/A"}));
    // "?" stands for a single byte. "10" and "_x" are too long, and so is the UTF-8 letter with
    // its two bytes.
    EXPECT_EQ(fileList(files + "\\?"), (std::vector<std::string>{files + "\\9", files + "\\A", files + "\\B",
                                                                 files + "\\a", files + "\\b"}));
    std::string dirs = path("dirs");
    EXPECT_EQ(dirList(dirs + "/B*"), (std::vector<std::string>{dirs + "/B"}));
    // The equal count also shows that "." and ".." are not listed.
    EXPECT_EQ(dirList(dirs + "/*").size(), sorted.size());
    EXPECT_EQ(dirList(dirs + "/*").back(), dirs + "/\xc3\xa4");
}

// Links that lead back up the tree, to themselves or in a circle: every walk ends, and none
// goes through them.
TEST_F(DirectoryWalk, LinkLoopsEndEveryWalk) {
    alarm(60); // a walk caught in a loop ends the program instead of hanging the run
    folder.write("t/a.bak", "");
    folder.write("t/sub/b.bak", "");
    folder.write("t/sub/keep.txt", "k");
    fs::create_directories(path("t/sub/empty"));
    // "up" leads from t/sub back to t, and "self" leads to t itself; following either would repeat
    // the tree without end.
    fs::create_directory_symlink("..", path("t/sub/up"));
    fs::create_directory_symlink(".", path("t/self"));
    // The two rings point at each other, so resolving either fails. They can be handled only as
    // links, without asking for their target.
    fs::create_symlink("ring2", path("t/ring1"));
    fs::create_symlink("ring1", path("t/ring2"));
    std::vector<std::string> links = {"ring1@", "ring2@", "self@", "sub/up@"};

    // All links directly in t are listed as files, whether they lead to a folder or nowhere, and
    // the folder list holds the real folder alone.
    EXPECT_EQ(fileList(path("t/*")),
              (std::vector<std::string>{path("t/a.bak"), path("t/ring1"), path("t/ring2"), path("t/self")}));
    EXPECT_EQ(dirList(path("t/*")), (std::vector<std::string>{path("t/sub")}));

    ASSERT_TRUE(Shell::copyDirRecursively(path("t").c_str(), path("copy").c_str()));
    std::vector<std::string> copied = {"a.bak",     "ring1@",     "ring2@",       "self@",  "sub/",
                                       "sub/b.bak", "sub/empty/", "sub/keep.txt", "sub/up@"};
    EXPECT_EQ(tree(path("copy")), copied);
    // The relative target is kept as text, so the copied link leads to the top of the copy and not
    // back into the source.
    EXPECT_EQ(fs::read_symlink(path("copy/sub/up")), "..");

    ASSERT_TRUE(Shell::removeFileRecursively(path("t").c_str(), "*.bak"));
    EXPECT_FALSE(fs::exists(path("t/a.bak")));
    EXPECT_FALSE(fs::exists(path("t/sub/b.bak")));

    // "keep.txt" and the links hold t and t/sub in place, so the result is false, while the empty
    // folder inside is still removed.
    EXPECT_FALSE(Shell::removeEmptyDirRecursively(path("t").c_str()));
    EXPECT_FALSE(fs::exists(path("t/sub/empty")));

    ASSERT_TRUE(Shell::removeDirContentRecursively(path("t").c_str()));
    EXPECT_TRUE(fs::is_empty(path("t")));
    // Clearing the source must leave the finished copy untouched, links included.
    EXPECT_EQ(tree(path("copy")), copied);
    // Cancels the pending alarm, which would otherwise strike during a later test.
    alarm(0);
}

// Links out of the tree are entries of the tree, never ways into another one.
TEST_F(DirectoryWalk, LinksLeadingOutAreNotFollowed) {
    // The file outside matches the removal pattern on purpose, so following the link would delete
    // it and be noticed.
    std::string outside = folder.write("outside/old.bak", "keep");
    fs::create_directories(path("outside/empty"));
    folder.write("t/x.bak", "");
    fs::create_directory_symlink(path("outside"), path("t/out"));
    fs::create_directories(path("t/hollow"));
    fs::create_directory_symlink(path("outside/empty"), path("t/hollow/to-empty"));

    ASSERT_TRUE(Shell::removeFileRecursively(path("t").c_str(), "*.bak"));
    EXPECT_FALSE(fs::exists(path("t/x.bak")));
    EXPECT_EQ(TemporaryFolder::read(outside), "keep");

    // A link counts as content even when it points at an empty folder, so "hollow" is not empty
    // and stays, together with the link and its target.
    EXPECT_FALSE(Shell::removeEmptyDirRecursively(path("t/hollow").c_str()));
    EXPECT_TRUE(fs::is_directory(path("outside/empty")));
    EXPECT_TRUE(fs::is_symlink(path("t/hollow/to-empty")));
}

// Copies neither read through a link given as a folder nor write through a link that stands
// in the target, and a removal pattern cannot name a path out of the tree.
TEST_F(DirectoryWalk, CopiesAndRemovalsNeverGoThroughLinks) {
    const std::string outsideFile = folder.write("outside/file.txt", "outside");
    folder.write("outside/other.txt", "other");
    folder.write("src/file.txt", "copied");
    folder.write("src/sub/inner.txt", "inner");
    fs::create_directories(path("dst"));
    fs::create_symlink(outsideFile, path("dst/file.txt"));
    fs::create_directory_symlink(path("outside"), path("dst/sub"));
    fs::create_directory_symlink(path("src"), path("srclink"));
    fs::create_directory_symlink(path("dst"), path("dstlink"));

    // The first pair meets links standing inside the target, the second has a link as its source,
    // and the third a link as its target. Both copy functions have to refuse all three.
    const struct {
        const char* source;
        const char* target;
    } refused[] = {{"src", "dst"}, {"srclink", "fresh"}, {"src", "dstlink"}};
    for (const auto& c : refused) {
        EXPECT_FALSE(Shell::copyDirRecursively(path(c.source).c_str(), path(c.target).c_str())) << c.source;
        EXPECT_FALSE(Shell::copyFilesToDirectory(path(c.source).c_str(), path(c.target).c_str())) << c.source;
    }
    // The linked source is refused before the target folder is made.
    EXPECT_FALSE(fs::exists(path("fresh")));
    // Had the copy gone through dst/sub, "inner.txt" would have landed in the outside folder.
    EXPECT_FALSE(fs::exists(path("outside/inner.txt")));
    EXPECT_EQ(TemporaryFolder::read(outsideFile), "outside");

    folder.write("tree/sub/x.txt", "");
    for (const char* pattern : {"../outside/*.txt", "..\\outside\\*", "sub/*.txt"}) {
        EXPECT_FALSE(Shell::removeFileRecursively(path("tree").c_str(), pattern)) << pattern;
    }
    EXPECT_TRUE(fs::exists(path("outside/other.txt")));
    EXPECT_TRUE(fs::exists(path("tree/sub/x.txt")));
}

TEST_F(DirectoryWalk, ReadOnlyFilesSurviveEveryRemoval) {
    std::string kept = folder.write("t/sub/ro.bak", "ro");
    folder.write("t/sub/rw.bak", "rw");
    chmod(kept.c_str(), 0444);
    EXPECT_FALSE(Shell::removeFileRecursively(path("t").c_str(), "*.bak"));
    EXPECT_TRUE(fs::exists(kept));
    // The refusal also holds when the file is named directly, not only when a pattern or a walk
    // reaches it.
    EXPECT_FALSE(Shell::removeFileAndDirectoryIfEmpty(kept.c_str()));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(Shell::removeDirRecursively(path("t").c_str()));
    EXPECT_EQ(TemporaryFolder::read(kept), "ro");
}

// The entries cover a file at the top, one two folders down with a full nanosecond part, and a
// very early date. Each file holds its own name as content, so a mix-up between copies would show.
TEST_F(DirectoryWalk, CopiesKeepModificationTimes) {
    struct Entry {
        std::string name;
        time_t seconds;
        long nanoseconds;
    } entries[] = {
        {"top.txt", 1000000000, 0},
        {"sub/deep/inner.txt", 1234567890, 123456789},
        {"sub/old.txt", 86400, 500},
    };
    for (const Entry& entry : entries) {
        // The time is set after the content is written, since writing would replace it with the
        // current time.
        setModificationTime(folder.write("src/" + entry.name, entry.name), entry.seconds, entry.nanoseconds);
    }
    // A file already in the target is replaced and takes the source's time, although its own is
    // newer.
    folder.write("dst/top.txt", "newer content in the way");
    ASSERT_TRUE(Shell::copyDirRecursively(path("src").c_str(), path("dst").c_str()));
    ASSERT_TRUE(Shell::copyFilesToDirectory(path("src/sub").c_str(), path("flat").c_str()));
    for (const Entry& entry : entries) {
        std::string copy = path("dst/" + entry.name);
        EXPECT_EQ(TemporaryFolder::read(copy), entry.name);
        EXPECT_EQ(modificationTime(copy).tv_sec, entry.seconds) << entry.name;
        EXPECT_EQ(modificationTime(copy).tv_nsec, entry.nanoseconds) << entry.name;
    }
    // Only the file directly in "sub" arrives; "deep" and its content are left out.
    EXPECT_EQ(tree(path("flat")), (std::vector<std::string>{"old.txt"}));
    EXPECT_EQ(modificationTime(path("flat/old.txt")).tv_sec, 86400);
}

// A named pipe cannot be copied, and trying must not wait for a writer that never comes.
// Disabled until the copy opens its source without blocking (see the report of this change).
TEST_F(DirectoryWalk, PipesFailTheCopyInsteadOfBlocking) {
    folder.write("src/a.txt", "A");
    ASSERT_EQ(mkfifo(path("src/pipe").c_str(), 0600), 0);
    // The copies run in a child process, so a blocked open cannot hold up the test run itself.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing handles the signal here, so its default action ends the child after 5 seconds if
        // a call is stuck.
        alarm(5);
        // Each further call runs only when the one before returned false, so all three are tried
        // exactly when every one of them refuses.
        bool copied = Shell::copyFilesToDirectory(path("src").c_str(), path("dst").c_str()) ||
                      Shell::copyDirRecursively(path("src").c_str(), path("tree").c_str()) ||
                      Shell::copyFile(path("src/pipe").c_str(), path("single").c_str());
        // Leaves at once with the result as exit code, 0 when all copies failed. Returning instead
        // would run the fixture's teardown in the child and delete the folder the parent still
        // reads.
        _exit(copied ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by the alarm did not exit normally, so WIFEXITED is false and the check fails
    // for a blocked copy as well as for one that reported success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The ordinary file comes before the pipe in name order, so it is expected in the target
    // although the call as a whole fails.
    EXPECT_EQ(TemporaryFolder::read(path("dst/a.txt")), "A");
}

} // namespace

/*
 * Exercises reading, writing and managing files through Shell against a real temporary folder. The
 * contents tests move bytes between files and text or buffer objects, and check that a failed read
 * or write leaves the old data as it was. The file tests cover existence, times, touching,
 * copying, renaming, removing and creating directories, with stress on what must be refused.
 * Results are checked through the standard library or direct system calls, so Shell is not judged
 * by its own answers.
 */
#include "base/system/shell-contents.hpp"
#include "base/system/shell-file.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zelo::Kor::System;
using Zelo::Kor::DataStructures::Buffer;
using Zelo::Kor::DataStructures::TString;

namespace {

// Uses lstat, so a symbolic link is described itself and not its target; the link test depends on
// this. On failure the test is marked as failed but goes on with a zeroed status.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Sets access and modification time to a whole second, giving the tests known times without
// sleeping. A failed assertion leaves only this helper, not the calling test.
void setModificationTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Counts direct entries only. Tests that write one file expect 1, so a leftover temporary file
// shows up as 2.
size_t entryCount(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(ShellContents, ReadsWholeFiles) {
    TemporaryFolder folder;
    // The length is given because the text contains a zero byte that would otherwise end it after
    // "a".
    std::string bytes("a\0bcd", 5);
    std::string name = folder.write("f", bytes);
    TString<char> text;
    ASSERT_TRUE(Shell::fileGetContents(name.c_str(), text));
    EXPECT_EQ(textOf(text), bytes);

    TString<unsigned short> utf16;
    ASSERT_TRUE(Shell::fileGetContentsUtf16(name.c_str(), utf16));
    // Five bytes make two 16-bit units, and the odd last byte 'd' is dropped. The units are taken
    // in little-endian order: 61 00 becomes 'a', and 62 63 becomes 0x6362.
    ASSERT_EQ(utf16.length(), 2u);
    EXPECT_EQ(utf16[0], 'a');
    EXPECT_EQ(utf16[1], 'b' | ('c' << 8));
    // The unit after the last one must be zero, so the data can be used as a terminated string.
    EXPECT_EQ(utf16.data()[2], 0);

    std::string three = folder.write("three", "xyz");
    TString<unsigned int> utf32;
    ASSERT_TRUE(Shell::fileGetContentsUtf32(three.c_str(), utf32));
    // Three bytes do not fill one 32-bit unit, so the read succeeds with empty text.
    EXPECT_EQ(utf32.length(), 0u);

    Buffer buffer;
    ASSERT_TRUE(Shell::fileGetContents(name.c_str(), buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), buffer.length), bytes);

    std::string big = folder.write("big", std::string(100000, 'q'));
    // The text still holds the five bytes from before; the length shows that a read replaces them
    // rather than appending.
    ASSERT_TRUE(Shell::fileGetContents(big.c_str(), text));
    EXPECT_EQ(text.length(), 100000u);
}

TEST(ShellContents, FailedReadLeavesOutputAlone) {
    TemporaryFolder folder;
    TString<char> text("keep");
    EXPECT_FALSE(Shell::fileGetContents(folder.path("missing").c_str(), text));
    // A folder is not a readable file, so this must fail just as a missing path does.
    EXPECT_FALSE(Shell::fileGetContents(folder.path().c_str(), text));
    EXPECT_EQ(textOf(text), "keep");
    Buffer buffer;
    buffer.set("xy", 2);
    EXPECT_FALSE(Shell::fileGetContents(folder.path("missing").c_str(), buffer));
    EXPECT_EQ(buffer.length, 2u);
}

TEST(ShellContents, WritesWholeFiles) {
    TemporaryFolder folder;
    std::string name = folder.path("out");
    // Empty text is still a valid write and must create the file.
    ASSERT_TRUE(Shell::filePutContents(name.c_str(), TString<char>("")));
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(TemporaryFolder::read(name), "");

    const unsigned short ab[] = {'a', 'b'};
    ASSERT_TRUE(Shell::filePutContentsUtf16(name.c_str(), TString<unsigned short>(ab, 2)));
    // Units are written low byte first and without a terminator, so two units give exactly four
    // bytes.
    EXPECT_EQ(TemporaryFolder::read(name), std::string("a\0b\0", 4));

    const unsigned int snowman[] = {0x2603};
    ASSERT_TRUE(Shell::filePutContentsUtf32(name.c_str(), TString<unsigned int>(snowman, 1)));
    // 0x2603 is stored as 03 26 00 00.
    EXPECT_EQ(TemporaryFolder::read(name), std::string("\x03\x26\0\0", 4));

    Buffer buffer;
    buffer.set("xyz", 3);
    // The buffer was filled with three bytes but only its length counts, so "xy" is written. The
    // file held four bytes before, so this also shows that no old tail remains.
    buffer.length = 2;
    ASSERT_TRUE(Shell::filePutContents(name.c_str(), buffer));
    EXPECT_EQ(TemporaryFolder::read(name), "xy");
    EXPECT_EQ(entryCount(folder.path()), 1u); // no temporary left behind
}

TEST(ShellContents, ReplacedFileKeepsItsModeAndLinks) {
    TemporaryFolder folder;
    std::string name = folder.write("script.sh", "old");
    chmod(name.c_str(), 0750);
    ASSERT_TRUE(Shell::filePutContents(name.c_str(), TString<char>("new")));
    // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
    // sticky.
    EXPECT_EQ(statusOf(name).st_mode & 07777, 0750u);

    std::string link = folder.path("link");
    ASSERT_EQ(symlink(name.c_str(), link.c_str()), 0);
    // Writing through a link must change the target's content and leave the link a link; replacing
    // the path itself would turn it into a plain file.
    ASSERT_TRUE(Shell::filePutContents(link.c_str(), TString<char>("through")));
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
    EXPECT_EQ(TemporaryFolder::read(name), "through");
}

TEST(ShellContents, ReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write every file";
    }
    TemporaryFolder folder;
    std::string name = folder.write("ro", "old");
    chmod(name.c_str(), 0444);
    // The folder is writable, so putting a new file in place of the old one would be possible. The
    // refusal has to come from the mode of the file itself.
    EXPECT_FALSE(Shell::filePutContents(name.c_str(), TString<char>("new")));
    EXPECT_EQ(TemporaryFolder::read(name), "old");
}

// A write that fails half-way (here: past the file-size limit) leaves the old file whole.
TEST(ShellContents, FailedWriteKeepsTheOldFile) {
    TemporaryFolder folder;
    std::string name = folder.write("f", "old content");
    // The size limit is lowered in a child process, so it cannot affect the rest of the test run.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error that filePutContents can handle.
        signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes is far below the 100000 to be written, so the write breaks off after it has
        // begun.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool written = Shell::filePutContents(name.c_str(), TString<char>(std::string(100000, 'n').c_str()));
        // Exit code 0 stands for the expected failure of the write. _exit skips destructors and
        // exit handlers, so the child does not tear down objects whose folder the parent still
        // needs.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(TemporaryFolder::read(name), "old content");
    // The partly written data must not stay behind as a second entry.
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(ShellFile, ExistenceTests) {
    TemporaryFolder folder;
    std::string file = folder.write("f", "x");
    EXPECT_TRUE(Shell::fileExists(file.c_str()));
    EXPECT_FALSE(Shell::fileExists(folder.path().c_str()));
    EXPECT_FALSE(Shell::fileExists(folder.path("missing").c_str()));
    EXPECT_TRUE(Shell::directoryExists(folder.path().c_str()));
    EXPECT_FALSE(Shell::directoryExists(file.c_str()));
    EXPECT_FALSE(Shell::directoryExists(""));
}

TEST(ShellFile, CompareLastWriteTime) {
    TemporaryFolder folder;
    std::string older = folder.write("older", "a");
    std::string newer = folder.write("newer", "b");
    setModificationTime(older, 1000);
    setModificationTime(newer, 2000);
    std::string missing = folder.path("missing");
    std::string directory = folder.path();
    struct Case {
        const std::string& a;
        const std::string& b;
        int result;
    } cases[] = {
        {missing, missing, 0}, {missing, older, -1}, {older, missing, 1},    {older, newer, -1},
        {newer, older, 1},     {older, older, 0},    {directory, older, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shell::compareLastWriteTime(c.a.c_str(), c.b.c_str()), c.result) << c.a << " " << c.b;
    }
}

TEST(ShellFile, TouchNeverTruncates) {
    TemporaryFolder folder;
    std::string name = folder.write("f", "content");
    // A time far in the past makes the update visible without waiting for the clock to advance.
    setModificationTime(name, 1000);
    ASSERT_TRUE(Shell::touch(name.c_str()));
    EXPECT_EQ(TemporaryFolder::read(name), "content");
    EXPECT_GT(statusOf(name).st_mtime, 1000);

    // An empty file has no byte that could be rewritten to move its time, so it is tested
    // separately; its size must stay 0.
    std::string empty = folder.write("empty", "");
    setModificationTime(empty, 1000);
    ASSERT_TRUE(Shell::touch(empty.c_str()));
    EXPECT_EQ(statusOf(empty).st_size, 0);
    EXPECT_GT(statusOf(empty).st_mtime, 1000);

    std::string created = folder.path("new");
    ASSERT_TRUE(Shell::touch(created.c_str()));
    EXPECT_EQ(TemporaryFolder::read(created), "");
    EXPECT_FALSE(Shell::touch(folder.path().c_str()));
    // Touch creates a file but not the folders leading to it.
    EXPECT_FALSE(Shell::touch(folder.path("no/such/folder").c_str()));
}

TEST(ShellFile, CopyKeepsModeAndTime) {
    TemporaryFolder folder;
    std::string source = folder.write("src", "payload");
    chmod(source.c_str(), 0640);
    setModificationTime(source, 123456);
    // The old target is longer than the source, so a copy that failed to cut it would leave a
    // visible tail.
    std::string target = folder.write("dst", "something longer that goes");
    ASSERT_TRUE(Shell::copyFile(source.c_str(), target.c_str()));
    EXPECT_EQ(TemporaryFolder::read(target), "payload");
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(statusOf(target).st_mtime, 123456);

    // Opening the target for writing would empty the source when both are the same file, so the
    // copy must be refused before that.
    EXPECT_FALSE(Shell::copyFile(source.c_str(), source.c_str()));
    EXPECT_EQ(TemporaryFolder::read(source), "payload");
    EXPECT_FALSE(Shell::copyFile(folder.path("missing").c_str(), target.c_str()));
    EXPECT_FALSE(Shell::copyFile(folder.path().c_str(), target.c_str()));
    EXPECT_FALSE(Shell::copyFile(source.c_str(), folder.path().c_str()));
    EXPECT_EQ(TemporaryFolder::read(target), "payload");
}

TEST(ShellFile, RenameNeverOverwrites) {
    TemporaryFolder folder;
    std::string a = folder.write("a", "A");
    std::string b = folder.write("b", "B");
    // The system's plain rename silently replaces an existing target, so this refusal needs its
    // own handling. The source must survive, as the next rename moves it.
    EXPECT_FALSE(Shell::rename(a.c_str(), b.c_str()));
    EXPECT_EQ(TemporaryFolder::read(b), "B");
    std::string c = folder.path("c");
    ASSERT_TRUE(Shell::rename(a.c_str(), c.c_str()));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(TemporaryFolder::read(c), "A");
}

TEST(ShellFile, RenameAcrossFileSystems) {
    TemporaryFolder folder;
    struct stat here {};
    struct stat shm {};
    // Different device numbers mean different file systems, where the system's rename cannot work
    // and the data has to be copied and the source removed. With equal numbers that path would not
    // be reached.
    if (stat("/dev/shm", &shm) != 0 || stat(folder.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    }
    std::string source = folder.write("moving", "data");
    // An unusual mode, so that a default given to a newly created target would not match by
    // chance.
    chmod(source.c_str(), 0604);
    std::string target = "/dev/shm/zelo-test-" + std::to_string(getpid());
    ASSERT_TRUE(Shell::rename(source.c_str(), target.c_str()));
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_EQ(TemporaryFolder::read(target), "data");
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0604u);
    std::string again = folder.write("again", "other");
    // The ban on overwriting must hold on the copying path too, and the refused source must stay.
    EXPECT_FALSE(Shell::rename(again.c_str(), target.c_str()));
    EXPECT_EQ(TemporaryFolder::read(target), "data");
    EXPECT_TRUE(std::filesystem::exists(again));
    // The target lies outside the temporary folder, so it has to be removed by hand.
    unlink(target.c_str());
}

TEST(ShellFile, RemoveKeepsDirectoriesAndReadOnlyFiles) {
    TemporaryFolder folder;
    std::string file = folder.write("f", "x");
    std::string readOnly = folder.write("ro", "x");
    chmod(readOnly.c_str(), 0444);
    // Unix lets a read-only file be deleted if its folder is writable, so this refusal is a rule
    // of removeFile and not of the system.
    EXPECT_FALSE(Shell::removeFile(readOnly.c_str()));
    EXPECT_TRUE(std::filesystem::exists(readOnly));
    EXPECT_FALSE(Shell::removeFile(folder.path().c_str()));
    EXPECT_TRUE(Shell::removeFile(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(Shell::removeFile(file.c_str()));

    // A link goes, its target stays, even when the target is read-only.
    std::string link = folder.path("link");
    ASSERT_EQ(symlink(readOnly.c_str(), link.c_str()), 0);
    EXPECT_TRUE(Shell::removeFile(link.c_str()));
    EXPECT_TRUE(std::filesystem::exists(readOnly));
}

TEST(ShellFile, MakeDirectories) {
    TemporaryFolder folder;
    // Both separators are accepted, so this creates a/b/c and no folder with a backslash in its
    // name.
    std::string deep = folder.path("a\\b/c");
    ASSERT_TRUE(Shell::mkdirRecursively(deep.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("a/b/c")));
    // A path that already exists as a directory counts as success; the file cases below show that
    // a file in its place does not.
    EXPECT_TRUE(Shell::mkdirRecursively(deep.c_str()));
    EXPECT_FALSE(Shell::mkdirRecursively(""));

    std::string file = folder.write("file", "x");
    EXPECT_FALSE(Shell::mkdirRecursively((file + "/sub").c_str()));
    EXPECT_FALSE(Shell::mkdirRecursivelyIfNotExists(file.c_str()));
    EXPECT_TRUE(Shell::mkdirRecursivelyIfNotExists(deep.c_str()));

    // A bare name has no folder part, so there is nothing to create and the call succeeds.
    EXPECT_TRUE(Shell::mkdirFilePath("plain-name.txt"));
    ASSERT_TRUE(Shell::mkdirFilePath(folder.path("x/y/file.txt").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("x/y")));
    EXPECT_FALSE(std::filesystem::exists(folder.path("x/y/file.txt")));

    EXPECT_TRUE(Shell::makeDirectory(folder.path("one").c_str()));
    // Unlike the recursive call, this one fails when the directory already exists.
    EXPECT_FALSE(Shell::makeDirectory(folder.path("one").c_str()));
    EXPECT_TRUE(Shell::removeDirectory(folder.path("one").c_str()));
    // This folder still contains b, and only empty directories are removed.
    EXPECT_FALSE(Shell::removeDirectory(folder.path("a").c_str()));
}

} // namespace

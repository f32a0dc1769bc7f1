/*
 * Checks files on disk through their open modes, seeks and ownership rules, using a temporary
 * folder for each test. Contents are prepared and verified by the folder helper, apart from the
 * File object, and a written file is closed before it is checked. The ownership tests share one
 * descriptor between linked objects: partners have one file position, and a close through either
 * one ends the stream for both.
 */
#include "base/stream/file.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using Zelo::Kor::System::File;

namespace {

// Makes a single read call and cuts the buffer to the count returned, so the end of the file or a
// closed file gives an empty string.
std::string readAll(File& file, std::uint32_t size = 4096) {
    std::string out(size, '\0');
    out.resize(file.read(out.data(), size));
    return out;
}

// Each mode starts from what the one before left. Read and write needs an existing file and
// replaces bytes in place: "ab" at offset 2 turns 0123456789 into 01ab456789. Append writes at the
// end in spite of the seek to 0, and opening for writing empties the file.
TEST(File, OpenModes) {
    TemporaryFolder folder;
    std::string name = folder.write("f.bin", "0123456789");
    File file;
    EXPECT_FALSE(file.openReadAndWrite(folder.path("missing").c_str()));
    EXPECT_FALSE(file.isOpen());

    ASSERT_TRUE(file.openReadAndWrite(name.c_str()));
    ASSERT_TRUE(file.seekFromBegin(2));
    EXPECT_EQ(file.write("ab", 2), 2u);
    file.close();
    EXPECT_EQ(TemporaryFolder::read(name), "01ab456789");

    ASSERT_TRUE(file.openAppend(name.c_str()));
    file.seekFromBegin(0);
    file.write("Z", 1);
    file.close();
    EXPECT_EQ(TemporaryFolder::read(name), "01ab456789Z");

    ASSERT_TRUE(file.openWrite(name.c_str()));
    file.close();
    EXPECT_EQ(TemporaryFolder::read(name), "");
}

TEST(File, BackslashesSeparateFolders) {
    TemporaryFolder folder;
    folder.write("sub/x.txt", "x");
    File file;
    std::string name = folder.path("sub\\x.txt");
    ASSERT_TRUE(file.openReadOnly(name.c_str()));
    EXPECT_EQ(readAll(file), "x");
}

TEST(File, DirectoryCannotBeOpened) {
    TemporaryFolder folder;
    File file;
    EXPECT_FALSE(file.openReadOnly(folder.path().c_str()));
    EXPECT_FALSE(file.openReadAndWrite(folder.path().c_str()));
    EXPECT_FALSE(file.isOpen());
}

TEST(File, DescriptorIsCloseOnExec) {
    TemporaryFolder folder;
    std::string name = folder.write("f", "x");
    // Opened and closed merely to learn which descriptor number comes next.
    int before = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(before);
    File file;
    ASSERT_TRUE(file.openReadOnly(name.c_str()));
    // The file took the lowest free descriptor, the one just closed.
    EXPECT_NE(fcntl(before, F_GETFD) & FD_CLOEXEC, 0);
}

TEST(File, SeeksCountFromTheirOrigin) {
    TemporaryFolder folder;
    std::string name = folder.write("f", std::string(100, 'a'));
    File file;
    ASSERT_TRUE(file.openReadOnly(name.c_str()));
    ASSERT_TRUE(file.seekFromEnd(0));
    EXPECT_EQ(file.seekTell(), 100);
    // The offset from the end counts backwards: 100 - 10 = 90.
    ASSERT_TRUE(file.seekFromEnd(10));
    EXPECT_EQ(file.seekTell(), 90);
    ASSERT_TRUE(file.seekFromBegin(5));
    ASSERT_TRUE(file.seek(-2));
    EXPECT_EQ(file.seekTell(), 3);
    EXPECT_FALSE(file.seekFromBegin(-1));
    EXPECT_TRUE(file.seekFromBegin(1000)); // beyond the end is allowed
    EXPECT_EQ(readAll(file), "");
    // The smallest 64-bit value has no positive counterpart, so it cannot simply be negated to
    // count back from the end; the seek has to refuse it.
    EXPECT_FALSE(file.seekFromEnd(INT64_MIN));
}

TEST(File, ClosedFileTouchesNothing) {
    File file;
    char byte = 'x';
    EXPECT_EQ(file.read(&byte, 1), 0u);
    EXPECT_EQ(file.write(&byte, 1), 0u);
    EXPECT_FALSE(file.seekFromBegin(0));
    EXPECT_FALSE(file.seek(0));
    EXPECT_FALSE(file.seekFromEnd(0));
    EXPECT_EQ(file.seekTell(), -1);
}

// A standard stream is used but not owned, so close lets go of it without closing the descriptor.
// Otherwise all later output of the test program would be lost.
TEST(File, StandardStreamStaysOpen) {
    File file;
    file.openStdOut();
    EXPECT_TRUE(file.isOpen());
    EXPECT_FALSE(file.isOwned());
    file.close();
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
    EXPECT_NE(fflush(stdout), EOF);
}

class FileOwners : public ::testing::Test {
protected:
    void SetUp() override { name = folder.write("f", "abcdef"); }
    TemporaryFolder folder;
    std::string name;
};

TEST_F(FileOwners, LinkedPartnersShareAndCloseOnce) {
    File b;
    ASSERT_TRUE(b.openReadOnly(name.c_str()));
    {
        // The inner scope destroys a while b is still linked, which closes the shared descriptor
        // and must leave b closed and without a partner.
        File a;
        a.linkOwner(b);
        EXPECT_EQ(a.getLink(), &b);
        EXPECT_EQ(b.getLink(), &a);
        EXPECT_EQ(readAll(a, 2), "ab");
        EXPECT_EQ(readAll(b, 2), "cd"); // one position
    }
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(b.getLink(), nullptr);
    char byte;
    EXPECT_EQ(b.read(&byte, 1), 0u);
}

TEST_F(FileOwners, TransferKeepsThePartner) {
    File a, b, c;
    ASSERT_TRUE(c.openReadOnly(name.c_str()));
    b.linkOwner(c);
    // Here a takes the place of b in the link, so c stays usable and now points to a. Becoming the
    // owner, in the test below, cuts c off instead.
    a.transferOwner(b);
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(b.getLink(), nullptr);
    EXPECT_EQ(a.getLink(), &c);
    EXPECT_EQ(c.getLink(), &a);
    EXPECT_EQ(readAll(a, 3), "abc");
    a.close();
    EXPECT_FALSE(c.isOpen());
}

TEST_F(FileOwners, BecomeOwnerCutsTheOldPartner) {
    File a, b, c;
    ASSERT_TRUE(c.openReadOnly(name.c_str()));
    b.linkOwner(c);
    a.becomeOwner(b);
    EXPECT_TRUE(a.isOpen());
    EXPECT_TRUE(a.isOwned());
    EXPECT_EQ(a.getLink(), nullptr);
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.getLink(), nullptr);
    EXPECT_EQ(readAll(a), "abcdef");
}

TEST_F(FileOwners, UnlinkKeepsTheStreamHere) {
    File a, b;
    ASSERT_TRUE(b.openReadOnly(name.c_str()));
    a.linkOwner(b);
    a.unLinkOwner();
    EXPECT_TRUE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(readAll(a), "abcdef");
}

TEST_F(FileOwners, OperationsWithOwnPartnerCloseBoth) {
    File a, b;
    ASSERT_TRUE(b.openReadOnly(name.c_str()));
    a.linkOwner(b);
    // Taking over from its own partner leaves nothing open on either side, and linking an object
    // to itself likewise ends closed and unlinked.
    a.becomeOwner(b);
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    a.linkOwner(a);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.getLink(), nullptr);
}

} // namespace

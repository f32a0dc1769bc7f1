// What a started process gets from us and what it leaves behind: its standard streams, no
// descriptor of ours, and no zombie once it has been waited for or seen to end.

#include "base/system/shell-process.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Zelo::Kor::System;

namespace {

// Our children that have ended but were never waited for.
// Any process of the machine may end between the listing and the read: its entry then reads as
// empty instead of failing the test.
std::string readProcessStat(const std::string& id) {
    std::ifstream in("/proc/" + id + "/stat");
    std::string line;
    std::getline(in, line);
    return line;
}

// Scans the numeric entries of /proc and keeps those whose parent is this process and whose state
// is Z. A zombie keeps its /proc entry until its parent waits for it, which is why it can be found
// here.
std::vector<pid_t> zombieChildren() {
    std::vector<pid_t> zombies;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return zombies;
    }
    while (const dirent* entry = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) {
            continue;
        }
        const std::string stat = readProcessStat(entry->d_name);
        // The program name stands in parentheses and may itself contain spaces or ')', so the
        // fields are counted from the last one. In "57 (sh) Z 40" the ')' is at 6, the state at 8
        // and the parent id at 10. An empty line gives npos, which must be tested before adding 4.
        size_t end = stat.rfind(')');
        if (end == std::string::npos || end + 4 >= stat.size()) {
            continue;
        }
        char state = stat[end + 2];
        pid_t parent = pid_t(std::atoi(stat.c_str() + end + 4));
        if (parent == getpid() && state == 'Z') {
            zombies.push_back(pid_t(std::atoi(entry->d_name)));
        }
    }
    closedir(proc);
    return zombies;
}

// True when the kernel knows no such child of ours, meaning it was already waited for. A child
// still running makes waitpid return 0, and a zombie returns its id and is collected by this very
// call; both give false.
bool waitsInVain(pid_t child) {
    errno = 0;
    return waitpid(child, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Polls every 10 ms for about 5 seconds. The condition is tried before the deadline is looked at,
// so it runs at least once, and it may run many times.
bool eventually(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Descriptors a careless spawn would hand on: a plain file, both ends of a pipe, a socket
// pair, an eventfd and a high number, all opened without close-on-exec.
class InheritableDescriptors {
public:
    InheritableDescriptors() {
        int pair[2];
        descriptors.push_back(open("/dev/null", O_RDONLY));
        if (pipe(pair) == 0) {
            descriptors.insert(descriptors.end(), {pair[0], pair[1]});
        }
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
            descriptors.insert(descriptors.end(), {pair[0], pair[1]});
        }
        descriptors.push_back(eventfd(0, 0));
        // Copies the first descriptor to number 700, so /dev/null has to be opened before this.
        // dup2 leaves close-on-exec off on the copy. If the limit on open files is too low it
        // yields -1, which the test's range check catches.
        descriptors.push_back(dup2(descriptors[0], 700));
    }
    ~InheritableDescriptors() {
        for (int descriptor : descriptors) {
            close(descriptor);
        }
    }
    // A copy would close the same descriptor numbers a second time.
    InheritableDescriptors(const InheritableDescriptors&) = delete;
    InheritableDescriptors& operator=(const InheritableDescriptors&) = delete;

    std::vector<int> descriptors;
};

TEST(ProcessHygiene, ChildSeesOnlyItsStandardStreams) {
    InheritableDescriptors open;
    // A value of -1 means that opening failed, and 0 to 2 would be taken for standard streams; in
    // both cases the listing would prove nothing.
    for (int descriptor : open.descriptors) {
        ASSERT_GE(descriptor, 3);
    }
    TemporaryFolder folder;
    // ls lists its own descriptors, where 3 is the one it reads the listing through.
    std::string listing = folder.path("fds");
    // The shell redirects ls into a file, so the result can be read even when the start method
    // discards standard output.
    std::string command = "ls /proc/self/fd > " + listing;
    std::string commandLine = "sh -c \"" + command + "\"";
    struct Start {
        const char* name;
        std::function<void()> run;
    } starts[] = {
        {"execute", [&] { Shell::execute(commandLine.c_str()); }},
        {"executeHidden", [&] { Shell::executeHidden(commandLine.c_str()); }},
        {"system", [&] { Shell::system(command.c_str()); }},
        {"executeHiddenNoWait",
         [&] {
             std::uint32_t id = Shell::executeHiddenNoWait(commandLine.c_str());
             // This start returns at once, so the listing may be read only after the process has
             // ended.
             EXPECT_TRUE(eventually([&] { return Shell::isProcessTerminated(id); }));
         }},
    };
    for (const Start& start : starts) {
        // Without this, the listing left by the previous start method could pass for the current
        // one.
        unlink(listing.c_str());
        start.run();
        EXPECT_EQ(TemporaryFolder::read(listing), "0\n1\n2\n3\n") << start.name;
    }
}

TEST(ProcessHygiene, HiddenStreamsAreTheNullDevice) {
    // The -ef test follows the /proc links and compares device and inode, so it holds only if the
    // stream really is /dev/null.
    const char* probe = "sh -c \"test /proc/self/fd/0 -ef /dev/null && test /proc/self/fd/1 -ef /dev/null "
                        "&& test /proc/self/fd/2 -ef /dev/null\"";
    EXPECT_EQ(Shell::executeHidden(probe), 0u);
    std::uint32_t id = Shell::executeHiddenNoWait(probe);
    ASSERT_NE(id, 0u);
    int status = -1;
    // Waits directly instead of asking Shell, which works because the returned id is that of our
    // own child and nothing has collected it yet.
    ASSERT_EQ(waitpid(pid_t(id), &status, 0), pid_t(id));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ProcessHygiene, ShownStreamsAreOurs) {
    // Our own streams are named through our process id, because /proc/self inside the probe means
    // the probe.
    std::string parent = "/proc/" + std::to_string(getpid()) + "/fd/";
    std::string probe = "sh -c \"test /proc/self/fd/0 -ef " + parent + "0 && test /proc/self/fd/1 -ef " +
                        parent + "1 && test /proc/self/fd/2 -ef " + parent + "2\"";
    EXPECT_EQ(Shell::execute(probe.c_str()), 0u);
}

TEST(ProcessHygiene, WaitedChildIsGone) {
    TemporaryFolder folder;
    std::string idFile = folder.path("id");
    std::string commandLine = "sh -c \"echo $$ > " + idFile + "; exit 9\"";
    ASSERT_EQ(Shell::executeHidden(commandLine.c_str()), 9u);
    // The shell wrote its own id through $$ before exiting, since executeHidden returns only the
    // exit code.
    pid_t child = pid_t(std::atoi(TemporaryFolder::read(idFile).c_str()));
    ASSERT_GT(child, 0);
    EXPECT_TRUE(waitsInVain(child));
    EXPECT_NE(access(("/proc/" + std::to_string(child)).c_str(), F_OK), 0);

    EXPECT_EQ(Shell::system("exit 4"), 4);
    EXPECT_EQ(Shell::executeHidden("no-such-program-anywhere-42"), 127u);
    EXPECT_TRUE(zombieChildren().empty());
}

TEST(ProcessHygiene, ChildrenNotWaitedForAreReaped) {
    // Three ways to end: by itself, by SIGTERM, and by force because the shell ignores SIGTERM.
    std::uint32_t quick = Shell::executeHiddenNoWait("true");
    std::uint32_t killed = Shell::executeHiddenNoWait("sleep 30");
    std::uint32_t stubborn = Shell::executeHiddenNoWait("sh -c \"trap '' TERM; sleep 30\"");
    ASSERT_NE(quick, 0u);
    ASSERT_NE(killed, 0u);
    ASSERT_NE(stubborn, 0u);
    EXPECT_TRUE(eventually([&] { return Shell::isProcessTerminated(quick); }));
    Shell::terminateProcess(killed, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the trap be set
    Shell::terminateProcess(stubborn, 100);
    for (std::uint32_t id : {quick, killed, stubborn}) {
        EXPECT_TRUE(Shell::isProcessTerminated(id)) << id;
        // Being reported as terminated is not enough; the child must also have been collected.
        EXPECT_TRUE(waitsInVain(pid_t(id))) << id;
    }
    EXPECT_TRUE(zombieChildren().empty());
}

} // namespace

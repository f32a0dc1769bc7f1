#include "script/extensions/console/raw-terminal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Nuvra::Script::Extension::Console::RawTerminal;

// Runs check in a child process of its own session, so the test's own terminal (if any) is
// never touched; the child's exit status is check's result, and a child that blocks is ended.
template <typename Check> int inNewSession(int terminal, Check&& check) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        setsid();
        if (terminal >= 0 && ioctl(terminal, TIOCSCTTY, 0) != 0) {
            _exit(100);
        }
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(RawTerminal, WithoutTerminalReportsNoKeyAndNeverWaits) {
    EXPECT_EQ(inNewSession(-1,
                           [] {
                               const RawTerminal terminal;
                               return terminal.isOpen() || terminal.keyWaiting() || terminal.readKey() != -1;
                           }),
              0);
}

// Keys typed without a line end reach the reader one by one, and the terminal gets its line
// mode and echo back after each use.
TEST(RawTerminal, ReadsSingleKeysAndRestoresTheTerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(write(master, "ab", 2), 2);
    const int result = inNewSession(slave, [slave] {
        if (RawTerminal().readKey() != 'a') {
            return 1;
        }
        int key = -1;
        for (int attempt = 0; attempt < 200 && key < 0; ++attempt) {
            const RawTerminal terminal;
            if (terminal.keyWaiting()) {
                key = terminal.readKey();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (key != 'b') {
            return 2;
        }
        termios mode{};
        tcgetattr(slave, &mode);
        return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0 ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    close(slave);
    close(master);
}

} // namespace

/*
 * Runs real commands through Shell and checks what the caller gets back and what the child starts
 * with. One group covers exit codes, quoting, program lookup, streams, descriptors, signals and
 * environment of commands that are waited for. Another starts processes without waiting, then
 * polls or terminates them by id. The last sets and removes environment variables in the test
 * process itself, which later children inherit.
 */
#include "base/system/shell-environment.hpp"
#include "base/system/shell-process.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/base/stream/temporary-folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Zelo::Kor::System;

namespace {

TEST(ShellExecute, ExitCodes) {
    struct Case {
        const char* commandLine;
        std::uint32_t code;
    } cases[] = {
        {"true", 0},
        {"false", 1},
        {"sh -c \"exit 3\"", 3},
        {"sh -c \"kill -KILL $$\"", 128 + SIGKILL},
        {"sh -c \"kill -TERM $$\"", 128 + SIGTERM},
        {"no-such-program-anywhere-42", 127},
        {"/no/such/program", 127},
        {"", 127},
        {"   ", 127},
        {"/etc/hostname", 127}, // not executable
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shell::executeHidden(c.commandLine), c.code) << c.commandLine;
    }
    EXPECT_EQ(Shell::execute("true"), 0u);
}

TEST(ShellExecute, QuotedArgumentsArriveWhole) {
    TemporaryFolder folder;
    std::string target = folder.path("with space.txt");
    // Without the quotes, the path would split at the space and touch would create two other
    // files.
    std::string commandLine = "touch \"" + target + "\"";
    EXPECT_EQ(Shell::executeHidden(commandLine.c_str()), 0u);
    EXPECT_EQ(access(target.c_str(), F_OK), 0);
}

TEST(ShellExecute, NeverSearchesTheCurrentFolder) {
    TemporaryFolder folder;
    std::string program = folder.write("zelo-probe-program", "#!/bin/sh\nexit 0\n");
    // The file must be executable, so that the 127 below can only come from the lookup and not
    // from its mode.
    chmod(program.c_str(), 0755);
    std::string cwd = textOf(Shell::getEnv("PWD"));
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    EXPECT_EQ(Shell::executeHidden("zelo-probe-program"), 127u);
    // With a slash in the name there is no search, so the same program runs.
    EXPECT_EQ(Shell::executeHidden("./zelo-probe-program"), 0u);
    // The working directory belongs to the whole process and must be restored before the temporary
    // folder is removed.
    ASSERT_EQ(chdir(here), 0);
}

TEST(ShellExecute, HiddenDiscardsStandardStreams) {
    // With /dev/null as standard input, reading gives the end at once.
    EXPECT_EQ(Shell::executeHidden("sh -c \"read line; test $? -ne 0\""), 0u);
    EXPECT_EQ(Shell::executeHidden("sh -c \"test -c /dev/stdout\""), 0u);
}

TEST(ShellExecute, DescriptorsAreNotInherited) {
    int descriptor = open("/dev/null", O_RDONLY); // deliberately inheritable
    ASSERT_GE(descriptor, 3);
    std::string commandLine = "sh -c \"test -e /proc/self/fd/" + std::to_string(descriptor) + "\"";
    // Exactly 1 is expected, the answer of test for a missing path; a failed start would give 127
    // instead.
    EXPECT_EQ(Shell::executeHidden(commandLine.c_str()), 1u);
    close(descriptor);
}

TEST(ShellExecute, SignalStateIsReset) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    // Blocked and ignored signals normally survive the start of a new program, so the parent sets
    // up both to show that the child gets them reset.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    auto oldPipe = signal(SIGPIPE, SIG_IGN);
    // Neither SIGTERM (0x4000) blocked nor SIGPIPE (0x1000) ignored in the child.
    const char* probe = "sh -c \"blocked=$(sed -n 's/^SigBlk:\t//p' /proc/self/status); "
                        "ignored=$(sed -n 's/^SigIgn:\t//p' /proc/self/status); "
                        "test $(( 0x$blocked & 0x4000 )) -eq 0 -a $(( 0x$ignored & 0x1000 )) -eq 0\"";
    EXPECT_EQ(Shell::executeHidden(probe), 0u);
    signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TEST(ShellExecute, ChildSeesTheEnvironment) {
    ASSERT_TRUE(Shell::setEnv("ZELO_TEST_VALUE", "v 1"));
    EXPECT_EQ(Shell::executeHidden("sh -c \"test \\\"$ZELO_TEST_VALUE\\\" = 'v 1'\""), 0u);
    ASSERT_TRUE(Shell::setEnv("ZELO_TEST_VALUE", ""));
    // ${NAME+set} yields "set" even for an empty variable, so the test passes only if setting an
    // empty value removed it. The escaped quotes survive the command line splitting and reach the
    // shell.
    EXPECT_EQ(Shell::executeHidden("sh -c \"test -z \\\"${ZELO_TEST_VALUE+set}\\\"\""), 0u);
}

TEST(ShellSystem, RunsThroughTheShell) {
    // The result is the decoded exit code; the raw wait status would be 5 * 256 = 1280.
    EXPECT_EQ(Shell::system("exit 5"), 5);
    EXPECT_EQ(Shell::system("test \"a b\" = 'a b' && true"), 0);
    EXPECT_EQ(Shell::system("kill -KILL $$"), 128 + SIGKILL);
    EXPECT_EQ(Shell::system("no-such-program-anywhere-42 2>/dev/null"), 127);
}

TEST(ShellProcess, StartWithoutWaitingThenTerminate) {
    std::uint32_t id = Shell::executeHiddenNoWait("sleep 30");
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(Shell::isProcessTerminated(id));
    auto start = std::chrono::steady_clock::now();
    Shell::terminateProcess(id, 5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)); // SIGTERM was enough
    EXPECT_TRUE(Shell::isProcessTerminated(id));
}

TEST(ShellProcess, StubbornProcessIsKilledAfterTheTimeout) {
    std::uint32_t id = Shell::executeHiddenNoWait("sh -c \"trap '' TERM; sleep 30\"");
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the trap be set
    auto start = std::chrono::steady_clock::now();
    Shell::terminateProcess(id, 300);
    // The shell ignores SIGTERM, so the full 300 ms must pass before the process is killed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(Shell::isProcessTerminated(id));
}

TEST(ShellProcess, EndedChildIsReapedAndReportedTerminated) {
    std::uint32_t id = Shell::executeHiddenNoWait("true");
    ASSERT_NE(id, 0u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Shell::isProcessTerminated(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Shell::isProcessTerminated(id));
    // A program that cannot be started is reported as id 0, not as a process that ends with 127.
    EXPECT_EQ(Shell::executeHiddenNoWait("no-such-program-anywhere-42"), 0u);
}

TEST(ShellProcess, IdsOutsideTheRangeAreNeverSignalled) {
    // As signed process ids these become 0 or negative, and kill takes 0 as the caller's own group
    // and -1 as every process it may signal.
    for (std::uint32_t id : {0u, std::uint32_t(INT_MAX) + 1u, UINT32_MAX}) {
        EXPECT_TRUE(Shell::isProcessTerminated(id)) << id;
        Shell::terminateProcess(id, 0); // must not signal a group or every process
    }
    // An id that is not a child of ours is still recognised as running.
    EXPECT_FALSE(Shell::isProcessTerminated(std::uint32_t(getpid())));
}

TEST(ShellEnvironment, SetGetAndRemove) {
    EXPECT_TRUE(Shell::setEnv("ZELO_TEST_ENV", "Value"));
    EXPECT_EQ(textOf(Shell::getEnv("ZELO_TEST_ENV")), "Value");
    EXPECT_TRUE(Shell::isEnv("ZELO_TEST_ENV", "Value"));
    EXPECT_FALSE(Shell::isEnv("ZELO_TEST_ENV", "value"));
    EXPECT_TRUE(Shell::setEnv("ZELO_TEST_ENV", ""));
    EXPECT_EQ(getenv("ZELO_TEST_ENV"), nullptr);
    EXPECT_EQ(textOf(Shell::getEnv("ZELO_TEST_ENV")), "");
    // An unset variable reads as empty but does not match an empty value, so isEnv can tell the
    // two apart.
    EXPECT_FALSE(Shell::isEnv("ZELO_TEST_ENV", ""));
    EXPECT_FALSE(Shell::setEnv("", "x"));
    // '=' separates name from value in the environment, so it cannot be part of a name.
    EXPECT_FALSE(Shell::setEnv("A=B", "x"));
}

} // namespace

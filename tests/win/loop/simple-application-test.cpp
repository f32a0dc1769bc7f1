/*
 * Runs SimpleApplication::main in this process and, for the single-instance case, beside a second
 * copy of the test program. An environment variable and a test filter make that copy run one
 * otherwise disabled test, which keeps a window open under the class and title used here. The
 * probe counts creation attempts, so a run that stops early can be told from one that opened a
 * window.
 */
#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/win/win-test-support.hpp"
#include "win/native/foreign-window.hpp"
#include "win/simple-application.hpp"

extern char** environ;

namespace Zelo::Win {
namespace {

using namespace Testing;

constexpr const char* childVariable = "TAVRIN_WIN_TEST_CHILD";
// Both processes must use the same pair, because the running window is looked up by class and
// title.
constexpr const char* runningClass = "SingleInstanceTest";
constexpr const char* runningTitle = "Single instance test";

// Counts its creations instead of trusting main's result alone.
class ProbeApplication : public SimpleApplication {
public:
    ProbeApplication(const char* name, const char* caption) {
        className = name;
        title = caption;
    }

    bool create(int showCommand, bool registerClass) override {
        // Counted before the base call, so a failed attempt shows too and 0 means that main never
        // got this far.
        ++created;
        if (!SimpleApplication::create(showCommand, registerClass))
            return false;
        foundWhileRunning = findForeignWindow(className, title) != 0;
        return true;
    }

    int onInit(int, char**) override {
        if (quitAtStart)
            postQuitMessage(quitCode);
        // With 7 main ends and returns it before create runs; with 0 it goes on.
        return initResult;
    }

    int created = 0;
    bool foundWhileRunning = false;
    int initResult = 0;
    bool quitAtStart = false;
    int quitCode = 0;
};

TEST(SimpleApplication, OnInitResultEndsMainBeforeAnyWindow) {
    ProbeApplication application("OnInitTest", "On init test");
    application.initResult = 7;
    EXPECT_EQ(application.main(0, nullptr), 7);
    EXPECT_EQ(application.created, 0);
    EXPECT_EQ(application.hwnd, 0u);
}

TEST(SimpleApplication, MainCreatesItsWindowAndReturnsTheLoopsResult) {
    DisplayLock displayLock;
    ASSERT_TRUE(initializeUserInterface());
    Watchdog watchdog;
    ProbeApplication application("MainTest", "Main test");
    // Quit is queued in onInit, before the window exists, so the loop ends without outside help
    // and main returns 3.
    application.quitAtStart = true;
    application.quitCode = 3;
    EXPECT_EQ(application.main(0, nullptr), 3);
    EXPECT_EQ(application.created, 1);
    EXPECT_TRUE(application.foundWhileRunning) << "class and title must be visible to other processes";
    EXPECT_EQ(application.hwnd, 0u);
    EXPECT_TRUE(application.messageManager->isEmpty());
}

// Runs in the second process only: the instance that is already there.
TEST(SimpleApplicationChild, DISABLED_RunsUntilClosed) {
    if (!std::getenv(childVariable))
        GTEST_SKIP() << "started by SingleInstanceTest";
    ProbeApplication running(runningClass, runningTitle);
    running.singleInstance = 1;
    EXPECT_EQ(running.main(0, nullptr), 0);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initializeUserInterface());
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=SimpleApplicationChild.DISABLED_RunsUntilClosed";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* arguments[] = {self.data(), filter.data(), disabled.data(), nullptr};
        // Set before the spawn because the child receives a copy of environ, and removed
        // afterwards so that this process does not pass for the child.
        setenv(childVariable, "1", 1);
        ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ), 0);
        unsetenv(childVariable);
    }

    void TearDown() override {
        // waitForChild sets child to 0 once it has reaped the process, so an id that may be reused
        // is not signalled here.
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }

    // The process whose window has the keyboard focus.
    static pid_t focusedProcess() {
        // Without output strtol gives 0, which matches neither process.
        return static_cast<pid_t>(std::strtol(
            commandOutput("xdotool getwindowfocus getwindowpid 2>/dev/null").c_str(), nullptr, 10));
    }

    int waitForChild() {
        int status = -1;
        bool ended = pumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
        child = ended ? 0 : child;
        // A timeout and a death by signal both give -1.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    DisplayLock displayLock;
    pid_t child = 0;
};

TEST_F(SingleInstanceTest, SecondStartCreatesNothingAndActivatesTheFirstUnlessTold) {
    ForeignWindow running = 0;
    ASSERT_TRUE(pumpUntil([&] { return (running = findForeignWindow(runningClass, runningTitle)) != 0; }));

    class Here : public Window {
    } here;
    Handle own = createTestWindow(here, "FocusHolder", 0, 600, 200, 100);
    // This process takes the focus first; if the child's window kept it, the checks below could
    // not tell whether main had activated anything.
    setFocus(own);
    ASSERT_TRUE(pumpUntil([&] { return focusedProcess() == getpid(); }, 5s));

    ProbeApplication quiet(runningClass, runningTitle);
    quiet.singleInstance = 1;
    quiet.noActivate = 1;
    EXPECT_EQ(quiet.main(0, nullptr), 0);
    EXPECT_EQ(quiet.created, 0);
    EXPECT_FALSE(quiet.messageManager) << "no manager for a run that ends at once";
    pumpFor(300ms);
    EXPECT_EQ(focusedProcess(), getpid());

    ProbeApplication second(runningClass, runningTitle);
    second.singleInstance = 1;
    EXPECT_EQ(second.main(0, nullptr), 0);
    EXPECT_EQ(second.created, 0);
    EXPECT_TRUE(pumpUntil([&] { return focusedProcess() == child; }, 5s));

    // Closing the child's only window ends its loop, so its main returns 0, its test passes and
    // the process exits with 0.
    EXPECT_TRUE(closeForeignWindow(running));
    EXPECT_EQ(waitForChild(), 0) << "the first instance ends with its last window";
    here.destroy();
}

} // namespace
} // namespace Zelo::Win

/*
 * Checks that a move and a close requested from outside the program reach a window as
 * WM_SYSCOMMAND, while the program's own move does not. The window logs the commands and passes
 * them to the base class, so their usual effects still follow.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/win/win-test-support.hpp"
#include "win/native/foreign-window.hpp"

namespace Zelo::Win {
namespace {

using namespace Testing;

// Keeps the system commands it receives, then lets them take their usual course.
class CommandWindow : public Window {
public:
    LResult processMessage(std::uint32_t message, WParam wParam, LParam lParam) override {
        // The low four bits of wParam are reserved for the system, so they are masked off before
        // the comparison with SC_ values.
        if (message == WM_SYSCOMMAND)
            commands.push_back(wParam & 0xFFF0);
        if (message == WM_CLOSE)
            ++closes;
        return Window::processMessage(message, wParam, lParam);
    }

    std::vector<WParam> commands;
    int closes = 0;
};

class SystemCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initializeUserInterface());
        hwnd = createTestWindow(window, "SystemCommand", 600, 400, 200, 100);
        ASSERT_NE(hwnd, 0u);
        pumpFor(800ms); // the window manager's placement is not the user's doing
    }

    DisplayLock displayLock;
    CommandWindow window;
    Handle hwnd = 0;
};

TEST_F(SystemCommandTest, UserMoveArrivesAsMoveCommandButOwnMoveDoesNot) {
    setWindowPos(hwnd, HWND_TOP, 620, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pumpFor(300ms);
    EXPECT_TRUE(window.commands.empty());
    pumpFor(400ms);
    commandOutput("xdotool windowmove " + std::to_string(nativeWindowId(hwnd)) + " 700 450");
    EXPECT_TRUE(pumpUntil([&] { return !window.commands.empty(); }, 5s));
    // The exact list also shows that the program's own move brought no late command.
    EXPECT_EQ(window.commands, std::vector<WParam>{SC_MOVE});
    window.destroy();
}

TEST_F(SystemCommandTest, CloseRequestArrivesAsCloseCommandAndClosesTheWindow) {
    EXPECT_TRUE(closeForeignWindow(nativeWindowId(hwnd)));
    EXPECT_TRUE(pumpUntil([&] { return !isWindow(hwnd); }, 5s));
    EXPECT_EQ(window.commands, std::vector<WParam>{SC_CLOSE});
    // The command led to a single WM_CLOSE, and the window went without a destroy call here.
    EXPECT_EQ(window.closes, 1);
}

} // namespace
} // namespace Zelo::Win

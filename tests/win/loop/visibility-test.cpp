#include <gtest/gtest.h>

#include "tests/win/win-test-support.hpp"
#include "win/native/window-visibility.hpp"

namespace Zelo::Win {
namespace {

using namespace Testing;

class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initializeUserInterface());
        // Kept to the lower right corner, where the other GUI tests, which may run at the same time on
        // the same display, put no window.
        // The cover stays on top, so that a window manager too lets it over the strip.
        strip = createTestWindow(stripWindow, "VisibilityStrip", stripX, stripY, 384, 60);
        cover =
            createTestWindow(coverWindow, "VisibilityCover", stripX, stripY + 200, 400, 100, WS_EX_TOPMOST);
        ASSERT_NE(strip, 0u);
        ASSERT_NE(cover, 0u);
    }

    void TearDown() override {
        stripWindow.destroy();
        coverWindow.destroy();
    }

    // The answer once the X server has settled on it.
    bool settlesAt(int expected) {
        return pumpUntil([&] { return getWindowVisibility(strip) == expected; }, 5s);
    }

    void moveCover(int x, int y) { setWindowPos(cover, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE); }

    static constexpr int stripX = 1300;
    static constexpr int stripY = 800;

    DisplayLock displayLock;
    Window stripWindow;
    Window coverWindow;
    Handle strip = 0;
    Handle cover = 0;
};

TEST_F(VisibilityTest, FollowsAWindowPlacedOverTheStrip) {
    EXPECT_TRUE(settlesAt(visibilityFull));
    moveCover(stripX + 200, stripY + 30);
    EXPECT_TRUE(settlesAt(visibilityPartial));
    moveCover(stripX - 10, stripY - 10);
    EXPECT_TRUE(settlesAt(visibilityHidden)) << "a cover of 400 by 100 hides all of 384 by 60";
    showWindow(cover, SW_HIDE);
    EXPECT_TRUE(settlesAt(visibilityFull)) << "an unmapped window covers nothing";
}

TEST_F(VisibilityTest, WindowBelowCoversNothingAndOffScreenIsPartial) {
    moveCover(stripX + 200, stripY + 30);
    EXPECT_TRUE(settlesAt(visibilityPartial));
    setWindowPos(strip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(settlesAt(visibilityFull)) << "the cover now lies below";
    setWindowPos(strip, HWND_TOP, getSystemMetrics(SM_CXSCREEN) - 100, stripY, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(settlesAt(visibilityPartial)) << "the part off the screen is not visible";
}

TEST_F(VisibilityTest, HiddenAndMissingWindows) {
    showWindow(strip, SW_HIDE);
    EXPECT_TRUE(settlesAt(visibilityHidden));
    stripWindow.destroy();
    EXPECT_EQ(getWindowVisibility(strip), visibilityNone);
    EXPECT_EQ(getWindowVisibility(0), visibilityNone);
}

} // namespace
} // namespace Zelo::Win

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory/pointer.hpp"
#include "tests/win/win-test-support.hpp"
#include "win/message-manager.hpp"
#include "win/native/resource-url.hpp"
#include "win/web-browser.hpp"

namespace Zelo::Win {
namespace {

using namespace Testing;

constexpr std::int32_t idFirst = 10000;
constexpr std::int32_t idSecond = 10001;
constexpr std::int32_t idRejected = 10002;

// A browser window whose page gets window.external from the window itself, recording every event.
class TestBrowser : public WebBrowser, public Dispatch {
public:
    explicit TestBrowser(const char* page) { url = resourceUrl(page).c_str(); }

    Dispatch* GetExternal() override { return this; }

    HResult dispatch(int mode, std::int32_t id, DispatchParameters* params, Variant* result,
                     const char16_t* const* names, std::uint32_t count, std::int32_t* ids) override {
        if (mode == modeNames)
            return lookUp(names, count, ids);
        if (mode != modeInvoke)
            return S_OK;
        calls.emplace_back(id, params ? params->cArgs : 0);
        if (destroyOnCall)
            destroy();
        if (id == idRejected)
            return DISP_E_BADPARAMCOUNT;
        if (id != idFirst && id != idSecond)
            return DISP_E_MEMBERNOTFOUND;
        if (result)
            result->vt = VT_EMPTY;
        return S_OK;
    }

    void TitleChange(const char* text) override { title = text; }
    void BeforeNavigate2(const char* address, bool&) override { navigations.emplace_back(address); }
    void NewWindow2(const char* address, bool&) override { newWindows.emplace_back(address); }
    void DocumentComplete(const char* address) override { completed.emplace_back(address); }
    void WindowClosing(bool isChildWindow, bool& cancel) override {
        ++closing;
        if (!closeAtOnce)
            WebBrowser::WindowClosing(isChildWindow, cancel);
    }

    std::string title;
    std::vector<std::string> navigations;
    std::vector<std::string> newWindows;
    std::vector<std::string> completed;
    std::vector<std::pair<std::int32_t, std::uint32_t>> calls;
    int closing = 0;
    // The first call of the page destroys the window, view and all, before it is answered.
    bool destroyOnCall = false;
    // Leaves the close uncancelled, so the view's own close signal destroys the window.
    bool closeAtOnce = false;

private:
    static HResult lookUp(const char16_t* const* names, std::uint32_t count, std::int32_t* ids) {
        const std::pair<std::u16string_view, std::int32_t> known[] = {
            {u"first", idFirst}, {u"second", idSecond}, {u"rejected", idRejected}};
        HResult outcome = S_FALSE;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (names[i] == std::u16string_view(u"missing"))
                return DISP_E_UNKNOWNNAME;
            for (const auto& [name, id] : known)
                if (names[i] == name) {
                    ids[i] = id;
                    outcome = S_OK;
                }
        }
        return outcome;
    }
};

class WebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initializeUserInterface()) << "no X display"; }

    // Browser windows keep to the upper left, away from the other GUI tests' windows.
    static Handle open(TestBrowser& browser, int y = 100) {
        return createTestWindow(browser, "BrowserTest", 100, y, 384, 60, WS_EX_TOPMOST);
    }

    // Runs the browser's window alone in a loop of its own until the window is gone; the loop's result.
    static int runAlone(TestBrowser& browser, int y) {
        Watchdog watchdog;
        Kor::ManagedMemory::TPointer<MessageManager> manager = MessageManager::create();
        Handle hwnd = open(browser, y);
        EXPECT_NE(hwnd, 0u);
        if (!hwnd)
            return -1;
        manager->add(&browser);
        int result = manager->messageLoop();
        EXPECT_FALSE(isWindow(hwnd));
        return result;
    }

    DisplayLock displayLock;

    static std::string pixelAt(int x, int y) {
        return commandOutput("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                             " txt:- 2>/dev/null");
    }
};

TEST_F(WebBrowserTest, ShowsAPageAndItsImageFromTheExecutablesResources) {
    TestBrowser browser("tavrin/color.html");
    ASSERT_NE(open(browser), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !browser.completed.empty() && !browser.title.empty(); }))
        << "the page never loaded";
    EXPECT_EQ(browser.completed.front(), resourceUrl("tavrin/color.html"));
    EXPECT_EQ(browser.title, "color");
    // The image is named in upper case in the page; its pixels fill the window once painted.
    bool painted = false;
    for (int attempt = 0; attempt < 50 && !painted; ++attempt) {
        pumpFor(200ms);
        painted = pixelAt(300, 130).find("srgb(18,171,52)") != std::string::npos; // #12ab34
    }
    EXPECT_TRUE(painted) << pixelAt(300, 130);
    browser.destroy();
}

TEST_F(WebBrowserTest, ExternalNamesReachTheHookAndRejectedCallsThrow) {
    TestBrowser browser("tavrin/external.html");
    ASSERT_NE(open(browser, 200), 0u);
    ASSERT_TRUE(pumpUntil([&] { return browser.title.find(':') != std::string::npos; })) << browser.title;
    EXPECT_EQ(browser.title, "first:ok second:ok rejected:threw unknown:threw missing:undefined");
    std::vector<std::pair<std::int32_t, std::uint32_t>> expected{
        {idFirst, 0}, {idSecond, 2}, {idRejected, 0}, {0, 0}};
    EXPECT_EQ(browser.calls, expected);
    // The page also tried a new window and a page outside res:; both were refused.
    EXPECT_EQ(browser.newWindows, std::vector<std::string>{"res://elsewhere/page.html"});
    EXPECT_EQ(browser.navigations, std::vector<std::string>{resourceUrl("tavrin/external.html")});
    browser.destroy();
}

TEST_F(WebBrowserTest, PageCloseArrivesAsWindowClosingAndTheWindowGoes) {
    for (bool closeAtOnce : {false, true}) {
        TestBrowser browser("tavrin/close.html");
        browser.closeAtOnce = closeAtOnce;
        EXPECT_EQ(runAlone(browser, 300), 0) << "closed at once: " << closeAtOnce;
        EXPECT_EQ(browser.closing, 1);
        EXPECT_EQ(browser.hwnd, 0u);
    }
}

// What the process writes to its standard error while the capture lives: the toolkit reports misuse of
// its objects there, and goes on as if nothing had happened.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file(std::tmpfile()), saved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(file), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        restore();
        std::fclose(file);
    }

    std::string text() {
        restore();
        std::string all;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            all += static_cast<char>(c);
        return all;
    }

private:
    void restore() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }

    std::FILE* file;
    int saved;
};

TEST_F(WebBrowserTest, CallThatDestroysItsOwnWindowEndsCleanly) {
    StandardErrorCapture errors;
    TestBrowser browser("tavrin/external.html");
    browser.destroyOnCall = true;
    EXPECT_EQ(runAlone(browser, 500), 0);
    EXPECT_EQ(browser.calls.size(), 1u);
    // The call is still answered, to a view that is gone, and later views are served as before.
    TestBrowser next("tavrin/color.html");
    ASSERT_NE(open(next, 500), 0u);
    EXPECT_TRUE(pumpUntil([&] { return !next.completed.empty(); }));
    next.destroy();
    EXPECT_EQ(errors.text().find("CRITICAL"), std::string::npos) << errors.text();
}

TEST_F(WebBrowserTest, SecondBrowserReplacesTheFirst) {
    TestBrowser browser("tavrin/color.html");
    ASSERT_NE(open(browser, 400), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !browser.completed.empty(); }));
    ASSERT_TRUE(browser.createBrowser());
    EXPECT_TRUE(browser.navigate(browser.url));
    EXPECT_TRUE(pumpUntil([&] { return browser.completed.size() == 2; }))
        << "the new view loads the page again";
    browser.destroy();
}

TEST_F(WebBrowserTest, WithoutADisplayOrWindowNoBrowserIsMade) {
    TestBrowser browser("tavrin/color.html");
    EXPECT_FALSE(browser.createBrowser()) << "no window to hold it";
    EXPECT_FALSE(browser.navigate(browser.url));
}

} // namespace
} // namespace Zelo::Win

/*
 * Exercises the loop that a MessageManager runs over its list of windows. Tests queue their
 * messages before calling messageLoop, which blocks until the list is empty, so later messages
 * have to come from a handler. Recording windows write into one log shared by the test, and the
 * order of its entries shows who was offered, received or destroyed first. The last test leaves
 * the loop aside and checks sends between threads.
 */
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory/memory-pool-unified.hpp"
#include "base/memory/pointer.hpp"
#include "tests/win/win-test-support.hpp"
#include "win/message-manager.hpp"

namespace Zelo::Win {
namespace {

using Kor::ManagedMemory::TPointer;
using namespace Testing;

// The log stores offsets from WM_USER, so these appear as 100, 101 and 102, as in "newer:101".
constexpr std::uint32_t WM_TEST = WM_USER + 100;
constexpr std::uint32_t WM_TEST_OTHER = WM_USER + 101;
constexpr std::uint32_t WM_TEST_AFTER_DESTROY = WM_USER + 102;

// Records what reaches it; the shared log shows the order across windows.
class RecordingWindow : public Window {
public:
    RecordingWindow(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    LResult processMessage(std::uint32_t message, WParam wParam, LParam lParam) override {
        // The hook runs before the destroy entry is written and before the base class sees the
        // message, so a test can queue messages in the middle of a window's destruction.
        if (message == WM_DESTROY)
            onDestroyMessage();
        if (message >= WM_USER)
            log.push_back(name + ":" + std::to_string(message - WM_USER));
        if (message == WM_DESTROY)
            log.push_back(name + ":destroy");
        return Window::processMessage(message, wParam, lParam);
    }

    // Offers are logged for WM_TEST alone. Returning true claims the message and keeps it from its
    // target window.
    bool preTranslateMessage(const Message& message) override {
        if (message.message == WM_TEST)
            log.push_back(name + ":offered");
        return consumes && message.message == WM_TEST;
    }

    std::function<void()> onDestroyMessage = [] {};
    bool consumes = false;

private:
    std::string name;
    std::vector<std::string>& log;
};

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initializeUserInterface()) << "no X display"; }

    Handle open(RecordingWindow& window, int x) {
        Handle hwnd = createTestWindow(window, "LoopTest", x, 300, 120, 80);
        manager->add(&window);
        return hwnd;
    }

    DisplayLock displayLock;
    TPointer<MessageManager> manager = MessageManager::create();
    // Windows in the test bodies refer to this log; they are destroyed first, since fixture
    // members outlive the body.
    std::vector<std::string> log;
    Watchdog watchdog;
};

TEST_F(MessageLoopTest, EmptyListReturnsAtOnceWithoutTakingMessages) {
    // Handle 0 addresses no window, so a running loop would drop the message; finding it
    // afterwards proves that the loop never took it.
    postMessage(Message{0, WM_TEST, 0, 0});
    EXPECT_EQ(manager->messageLoop(), 0);
    Message waiting;
    bool found = false;
    while (!found && peekMessage(waiting))
        found = waiting.message == WM_TEST;
    EXPECT_TRUE(found) << "the loop must not peek when no window is listed";
}

TEST_F(MessageLoopTest, ConsumedMessageIsNeitherOfferedFurtherNorDispatched) {
    RecordingWindow older("older", log);
    RecordingWindow newer("newer", log);
    older.consumes = true;
    open(older, 0);
    Handle target = open(newer, 200);
    postMessage(target, WM_TEST, 0, 0);
    // Only WM_TEST is claimed, so this one still reaches newer as 101, with no newer:offered or
    // newer:100 before it.
    postMessage(target, WM_TEST_OTHER, 0, 0);
    postQuitMessage(0);
    EXPECT_EQ(manager->messageLoop(), 0);
    std::vector<std::string> expected{"older:offered", "newer:101", "older:destroy", "newer:destroy"};
    EXPECT_EQ(log, expected);
}

// The value given to postQuitMessage becomes the loop's result, but only once the windows are
// gone: older is destroyed, the 102 posted meanwhile is delivered, and a later turn destroys
// newer. Destroying both in one turn would lose the newer:102 entry.
TEST_F(MessageLoopTest, QuitDestroysOldestFirstOnePerIdleTurn) {
    RecordingWindow older("older", log);
    RecordingWindow newer("newer", log);
    open(older, 0);
    Handle newerHandle = open(newer, 200);
    // Posted while the older window goes: it must reach the newer one before that is destroyed too.
    older.onDestroyMessage = [&] { postMessage(newerHandle, WM_TEST_AFTER_DESTROY, 0, 0); };
    postQuitMessage(42);
    EXPECT_EQ(manager->messageLoop(), 42);
    std::vector<std::string> expected{"older:destroy", "newer:102", "newer:destroy"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(older.hwnd, 0u);
    EXPECT_EQ(newer.hwnd, 0u);
    EXPECT_TRUE(manager->isEmpty());
}

TEST_F(MessageLoopTest, QuitUnlistsAWindowThatHasNoNativeWindow) {
    RecordingWindow unbound("unbound", log);
    RecordingWindow bound("bound", log);
    // Listed without createTestWindow, so it has no handle and no WM_DESTROY will ever take it off
    // the list; quitting has to unlist it directly.
    manager->add(&unbound);
    open(bound, 0);
    postQuitMessage(5);
    EXPECT_EQ(manager->messageLoop(), 5);
    EXPECT_EQ(log, std::vector<std::string>{"bound:destroy"});
    EXPECT_TRUE(manager->isEmpty());
    EXPECT_FALSE(unbound.onDestroy) << "the manager's notifier goes with the node";
}

TEST_F(MessageLoopTest, LastWindowGoneWithoutQuitReturnsZero) {
    RecordingWindow only("only", log);
    Handle hwnd = open(only, 0);
    postMessage(Message{0, WM_TEST_OTHER, 0, 0}); // no window: dropped
    postMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(manager->messageLoop(), 0);
    std::vector<std::string> expected{"only:destroy"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(isWindow(hwnd));
}

// A pooled window whose last owner is the list is freed when its native window goes.
TEST_F(MessageLoopTest, PooledWindowIsFreedWithItsNativeWindow) {
    class Counted : public Window {
    public:
        // The count lives outside the object so that it can be read after the object is freed.
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    auto* window =
        Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement<sizeof(Counted)>::newObject<Counted>(destroyed);
    Handle hwnd = createTestWindow(*window, "LoopTest", 0, 300, 100, 50);
    manager->add(window);
    postMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(manager->messageLoop(), 0);
    EXPECT_EQ(destroyed, 1);
}

// A send from another thread waits for the UI thread's answer, unless no window can give one.
TEST_F(MessageLoopTest, SendFromAnotherThreadIsAnsweredOnTheUserInterfaceThread) {
    class Answering : public Window {
    public:
        LResult processMessage(std::uint32_t message, WParam wParam, LParam lParam) override {
            if (message != WM_TEST)
                return Window::processMessage(message, wParam, lParam);
            answeredOnUserInterfaceThread = isUserInterfaceThread();
            return static_cast<LResult>(wParam) + 1;
        }
        bool answeredOnUserInterfaceThread = false;
    } window;
    Handle hwnd = createTestWindow(window, "LoopTest", 0, 300, 100, 50);
    ASSERT_NE(hwnd, 0u);
    auto sendElsewhere = [](Handle target) {
        return std::async(std::launch::async, [target] { return sendMessage(target, WM_TEST, 41, 0); });
    };

    auto toNoWindow = sendElsewhere(hwnd + 1000);
    // Waiting without pumping is the point: a send that depended on this thread would still be
    // pending after two seconds.
    bool answeredAtOnce = toNoWindow.wait_for(2s) == std::future_status::ready;
    // A faulty send would wait for a pump; give it one so the test ends either way.
    pumpUntil([&] { return toNoWindow.wait_for(0s) == std::future_status::ready; });
    EXPECT_TRUE(answeredAtOnce) << "nothing can answer a send to a handle that names no window";
    EXPECT_EQ(toNoWindow.get(), 0);

    auto toWindow = sendElsewhere(hwnd);
    // The answer is produced on this thread, so calling get() without pumping first would block
    // both threads. The reply is wParam + 1, here 41 + 1 = 42.
    ASSERT_TRUE(pumpUntil([&] { return toWindow.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(toWindow.get(), 42);
    EXPECT_TRUE(window.answeredOnUserInterfaceThread);
    window.destroy();
}

} // namespace
} // namespace Zelo::Win

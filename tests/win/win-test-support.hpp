#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "win/native/constants.hpp"
#include "win/native/message-queue.hpp"
#include "win/native/native-window.hpp"
#include "win/window.hpp"

namespace Zelo::Win::Testing {

using namespace std::chrono_literals;

// Runs an action on a thread of its own after each period, once or until it is destroyed.
class TimerThread {
public:
    TimerThread(std::chrono::milliseconds period, bool repeat, std::function<void()> action)
        : thread([=](std::stop_token stop) {
              std::mutex lock;
              std::condition_variable_any wake;
              std::unique_lock held(lock);
              do {
                  if (wake.wait_for(held, stop, period, [&] { return stop.stop_requested(); }))
                      return;
                  action();
              } while (repeat);
          }) {}

private:
    std::jthread thread;
};

// Posts a harmless thread message now and then, so a wait in the main loop never outlasts a deadline.
class Ticker {
public:
    Ticker() : timer(20ms, true, [] { postMessage(Message{0, WM_NULL, 0, 0}); }) {}

private:
    TimerThread timer;
};

// GUI tests run as separate processes on one display and would cover or focus each other's windows;
// each holds this lock for as long as its windows exist.
class DisplayLock {
public:
    DisplayLock() {
        const char* display = std::getenv("DISPLAY");
        std::string path = std::string("/tmp/tavrin-gui-tests") + (display ? display : "") + ".lock";
        descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0)
            flock(descriptor, LOCK_EX);
    }
    ~DisplayLock() {
        if (descriptor >= 0)
            close(descriptor);
    }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int descriptor = -1;
};

// Pumps the UI thread's messages until the condition holds; false when the time ran out first.
template <class Condition> bool pumpUntil(Condition done, std::chrono::milliseconds limit = 15s) {
    Ticker ticker;
    auto deadline = std::chrono::steady_clock::now() + limit;
    Message message;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (peekMessage(message))
            dispatchMessage(message);
        else
            waitMessage();
    }
    return true;
}

inline void pumpFor(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    pumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, time + 1s);
}

// Ends a message loop that a fault would leave running: the quit makes it close every window.
class Watchdog {
public:
    static constexpr int exitCode = -999;

    explicit Watchdog(std::chrono::milliseconds limit = 30s)
        : timer(limit, false, [] { postQuitMessage(exitCode); }) {}

private:
    TimerThread timer;
};

// A window class of this layer's procedure under a name of the test's own.
inline void registerTestClass(const char* name) {
    WindowClass windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Window::windowProcedure;
    windowClass.cbWndExtra = sizeof(Window*);
    windowClass.lpszClassName = name;
    registerClass(windowClass); // a class taken by an earlier test is the same class
}

inline Handle createTestWindow(Window& window, const char* className, int x, int y, int width, int height,
                               std::uint32_t exStyle = 0) {
    registerTestClass(className);
    return createWindow(exStyle, className, className, WS_POPUP | WS_VISIBLE, x, y, width, height, 0, nullptr,
                        nullptr, static_cast<Window*>(&window));
}

// The output of a command, or empty when it could not run.
inline std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

} // namespace Zelo::Win::Testing

/*
 * Holds posted messages and tasks in one ordered queue that any thread may fill and the UI thread
 * empties. A push also signals an eventfd watched by the GLib main loop, which makes waitMessage
 * return; the next peekMessage then runs tasks and hands out a message. If the toolkit could not
 * start, the same queue works with a plain poll on the eventfd.
 */
#include "win/native/message-queue.hpp"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "base/system/file-descriptor.hpp"
#include "win/native/constants.hpp"

namespace Zelo::Win {
namespace {

using Entry = std::variant<Message, std::function<void()>>;

// The eventfd is readable while something waits, so the main loop wakes for posts from any thread.
class MessageQueue {
public:
    // Non-blocking, so draining an eventfd that nobody has signalled returns at once.
    MessageQueue() : wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void push(Entry entry) {
        {
            std::lock_guard guard(lock);
            entries.push_back(std::move(entry));
        }
        // The entry is queued before the signal, so a reader that wakes up finds it.
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(wakeUp.get(), &one, sizeof one);
    }

    bool pop(Entry& entry) {
        // The lock ends with this call and the entry is run by the caller, so a task may itself
        // post.
        std::lock_guard guard(lock);
        if (entries.empty()) {
            return false;
        }
        entry = std::move(entries.front());
        entries.pop_front();
        return true;
    }

    void drainWakeUp() {
        // One read takes the whole counter: after three pushes it yields 3 and leaves 0.
        std::uint64_t count;
        [[maybe_unused]] auto read = ::read(wakeUp.get(), &count, sizeof count);
    }

    void waitWithoutToolkit() {
        pollfd descriptor{wakeUp.get(), POLLIN, 0};
        poll(&descriptor, 1, -1);
        drainWakeUp();
    }

    int descriptor() const { return wakeUp.get(); }

private:
    std::mutex lock;
    std::deque<Entry> entries;
    Kor::System::FileDescriptor wakeUp;
};

MessageQueue& queue() {
    static MessageQueue instance;
    return instance;
}

// Five attempts with four pauses of 0.2 seconds between them: about 0.8 seconds of waiting before
// giving up.
constexpr int startAttempts = 5;
constexpr gulong startRetryMicroseconds = 200000;

std::once_flag startOnce;
bool started = false;
std::atomic<std::thread::id> userInterfaceThread;

gboolean onWakeUp(gint, GIOCondition, gpointer) {
    // An undrained eventfd stays readable and would fire this source again and again. The entries
    // themselves are left for peekMessage.
    queue().drainWakeUp();
    return G_SOURCE_CONTINUE;
}

void start() {
    // Recorded even when the toolkit fails to start, so the thread check works without a display
    // too.
    userInterfaceThread = std::this_thread::get_id();
    // A burst of clients can have the X server refuse a connection for a moment.
    for (int attempt = 0; attempt < startAttempts && !started; ++attempt) {
        if (attempt > 0) {
            g_usleep(startRetryMicroseconds);
        }
        started = gtk_init_check(nullptr, nullptr) != 0;
    }
    if (started) {
        g_unix_fd_add(queue().descriptor(), G_IO_IN, onWakeUp, nullptr);
    }
}

} // namespace

bool initializeUserInterface() {
    // Threads that arrive during the start wait for it to finish, so they read the final value of
    // started.
    std::call_once(startOnce, start);
    return started;
}

bool isUserInterfaceThread() {
    // Until the start, the stored id belongs to no thread and the answer is false for everyone.
    return std::this_thread::get_id() == userInterfaceThread;
}

void postMessage(const Message& message) {
    queue().push(message);
}

void postQuitMessage(int exitCode) {
    postMessage({0, WM_QUIT, static_cast<WParam>(exitCode), 0});
}

void postTask(std::function<void()> task) {
    queue().push(std::move(task));
}

bool peekMessage(Message& message) {
    if (started) {
        g_main_context_iteration(nullptr, FALSE);
    }
    Entry entry;
    // Tasks run in posting order up to the next message. With task, message, task queued, the
    // first peek runs one task and returns the message; the second runs the other task and returns
    // false.
    while (queue().pop(entry)) {
        if (auto* posted = std::get_if<Message>(&entry)) {
            message = *posted;
            return true;
        }
        std::get<std::function<void()>>(entry)();
    }
    return false;
}

void waitMessage() {
    if (started) {
        // Can return for a toolkit event alone, so a caller must peek again and be ready to find
        // nothing.
        g_main_context_iteration(nullptr, TRUE);
        return;
    }
    queue().waitWithoutToolkit();
}

} // namespace Zelo::Win

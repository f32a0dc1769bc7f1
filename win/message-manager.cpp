/*
 * Keeps the list of open windows and pumps the UI thread's queue until that list is empty. Adding
 * a window gives it an onDestroy notifier that leads back to remove, so the list shrinks as
 * windows die, and the loop's end follows from that. The mutex guards the list's links only and is
 * released before window code runs.
 */
#include "win/message-manager.hpp"

#include <vector>

#include "base/memory/memory-pool-unified.hpp"
#include "win/native/constants.hpp"
#include "win/native/message-queue.hpp"
#include "win/native/native-window.hpp"

namespace Zelo::Win {
namespace {

using Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement;
using Kor::ManagedMemory::TPointer;

using RemoveNotify =
    TNotify<MessageManager, void (MessageManager::*)(MessageManager::Node*), MessageManager::Node*>;

template <class T> using ClassPool = TMemoryPoolUnifiedThreadImplement<sizeof(T)>;

void dispatchIfWindow(const Message& message) {
    // Messages for a window destroyed since they were posted are dropped here, as are those with
    // handle 0.
    if (!isWindow(message.hwnd)) {
        return;
    }
    translateMessage(message);
    dispatchMessage(message);
}

} // namespace

MessageManager* MessageManager::create() {
    return ClassPool<MessageManager>::newObject<MessageManager>();
}

void MessageManager::registerThreadPools() {
    ClassPool<MessageManager>::registerThread();
    ClassPool<Node>::registerThread();
    ClassPool<RemoveNotify>::registerThread();
}

MessageManager::~MessageManager() {
    // The notifiers hold this manager's address, so they go first; a window that outlives the
    // manager must not call back into it.
    for (Node* node = windowList.getHead(); node != nullptr; node = node->next) {
        node->value->onDestroy.reset();
    }
    windowList.empty();
}

MessageManager::Node* MessageManager::add(Window* window) {
    Node* node;
    {
        std::lock_guard guard(lock);
        node = windowList.pushLast(TPointer<Window>(window));
    }
    // The notifier carries the node, so it can only be made once the window is listed.
    window->onDestroy = ClassPool<RemoveNotify>::newObject<RemoveNotify>(this, &MessageManager::remove, node);
    return node;
}

void MessageManager::remove(Node* node) {
    node->value->onDestroy.reset();
    removeNode(node);
}

void MessageManager::removeNode(Node* node) {
    {
        std::lock_guard guard(lock);
        windowList.extractNode(node);
    }
    // The window is let go outside the lock: whatever its release runs may call back into the
    // manager, and std::mutex is not recursive.
    node->value.reset();
    WindowList::deleteNode(node);
}

bool MessageManager::isEmpty() {
    std::lock_guard guard(lock);
    return windowList.isEmpty();
}

// A window may leave the list while it looks at the message, so the offer goes to a snapshot.
bool MessageManager::offerToWindows(const Message& message) {
    std::vector<TPointer<Window>> windows;
    {
        std::lock_guard guard(lock);
        for (Node* node = windowList.getHead(); node != nullptr; node = node->next) {
            windows.push_back(node->value);
        }
    }
    for (auto& window : windows) {
        // The first window to claim the message ends the round; later windows do not see it and it
        // is not dispatched.
        if (window->preTranslateMessage(message)) {
            return true;
        }
    }
    return false;
}

void MessageManager::destroyOldest() {
    Node* oldest;
    TPointer<Window> window;
    {
        std::lock_guard guard(lock);
        oldest = windowList.getHead();
        window = oldest->value;
    }
    // After a successful destroyWindow the notifier does the unlisting; removing the node here as
    // well would delete it twice.
    if (window->hwnd != 0 && destroyWindow(window->hwnd)) {
        return;
    }
    // A listed window without a native window would keep the loop alive for ever.
    remove(oldest);
}

// Runs in two phases. The first ends when the list is empty or WM_QUIT arrives; the second closes
// the remaining windows oldest first, handling queued messages between them. With two windows
// open, postQuitMessage(3) makes this return 3 once both are gone.
int MessageManager::messageLoop() {
    Message message;
    bool quit = false;
    int exitCode = 0;
    while (!quit && !isEmpty()) {
        if (!peekMessage(message)) {
            // The wait may end on a toolkit event that closed the last window, so the list is
            // checked again before the next peek.
            waitMessage();
        } else if (message.message == WM_QUIT) {
            quit = true;
            exitCode = static_cast<int>(message.wParam);
        } else if (!offerToWindows(message)) {
            dispatchIfWindow(message);
        }
    }
    while (quit && !isEmpty()) {
        if (peekMessage(message)) {
            // Windows no longer get a first look while quitting. A second WM_QUIT carries handle 0
            // and is dropped, so the first exit code stands.
            dispatchIfWindow(message);
        } else {
            destroyOldest();
        }
    }
    return exitCode;
}

} // namespace Zelo::Win

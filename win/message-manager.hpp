#pragma once

#include <mutex>

#include "base/datastructures/double-ended-queue.hpp"
#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"
#include "win/window.hpp"

namespace Zelo::Win {

// The live windows of one run, oldest first, and the loop that runs while any of them is left.
class MessageManager : public virtual Kor::ManagedMemory::Object {
public:
    using WindowList = Kor::DataStructures::TDoubleEndedQueue<Kor::ManagedMemory::TPointer<Window>>;
    using Node = WindowList::Node;

    // A new manager from the calling thread's pool.
    static MessageManager* create();
    // Registers the calling thread's pools of managers, list nodes and notifiers; the entry point calls it
    // before anything else, although first use registers them too.
    static void registerThreadPools();

    MessageManager() = default;
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;
    ~MessageManager();

    // Lists the window and arranges for its destruction to unlist it.
    Node* add(Window* window);
    // Run by the window's onDestroy notifier.
    void remove(Node* node);
    void removeNode(Node* node);

    // Runs until no listed window is left; returns the WM_QUIT's code, or 0 when none came.
    int messageLoop();

    bool isEmpty();

private:
    bool offerToWindows(const Message& message);
    void destroyOldest();

    std::mutex lock;
    WindowList windowList;
};

} // namespace Zelo::Win

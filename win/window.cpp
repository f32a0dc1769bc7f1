/*
 * Ties a native window to its C++ object and routes messages between them. windowProcedure binds
 * the object on WM_NCCREATE by storing its pointer in the window's slot 0, reads it back for each
 * message, and unbinds it on WM_NCDESTROY. While the slot is empty, messages go to defWindowProc.
 */
#include "win/window.hpp"

#include "win/native/constants.hpp"
#include "win/native/message-queue.hpp"
#include "win/native/native-window.hpp"

namespace Zelo::Win {
namespace {

using Kor::ManagedMemory::Object;
using Kor::ManagedMemory::TPointer;

// The notifier may release itself while it runs; the copy keeps it alive until it returns.
void notifyIfSet(const TPointer<INotify>& notifier) {
    TPointer<INotify> held = notifier;
    if (held != nullptr) {
        held->notify();
    }
}

Window* bind(Handle hwnd, LParam lParam) {
    auto* create = reinterpret_cast<CreateStruct*>(lParam);
    // The creation parameter must have been converted from a Window pointer: a cast from void*
    // adjusts nothing, and a derived object's address may differ from that of its Window part.
    auto* window = create != nullptr ? static_cast<Window*>(create->lpCreateParams) : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    static_cast<Object*>(window)->addReference();
    window->hwnd = hwnd;
    setWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(window));
    notifyIfSet(window->onCreate);
    return window;
}

LResult unbind(Window* window, Handle hwnd, WParam wParam, LParam lParam) {
    // Cleared first, so a message sent during the teardown no longer reaches the object.
    setWindowLongPtr(hwnd, 0, 0);
    LResult result = window->processMessage(WM_NCDESTROY, wParam, lParam);
    notifyIfSet(window->onDestroy);
    // Zeroed before the release, which may delete the object: its destructor calls destroy, which
    // stops at handle 0. The object must not be touched after the release.
    window->hwnd = 0;
    static_cast<Object*>(window)->releaseReference();
    return result;
}

} // namespace

Window::~Window() {
    destroy();
}

LResult Window::processMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    return defWindowProc(hwnd, message, wParam, lParam);
}

bool Window::preTranslateMessage(const Message&) {
    return false;
}

bool Window::destroy() {
    if (hwnd == 0 || !isUserInterfaceThread()) {
        return false;
    }
    destroyWindow(hwnd);
    return true;
}

LResult Window::windowProcedure(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_NCCREATE) {
        // Binding comes before the look-up below, so WM_NCCREATE itself already reaches the
        // object, after onCreate has run.
        bind(hwnd, lParam);
    }
    auto* window = reinterpret_cast<Window*>(getWindowLongPtr(hwnd, 0));
    if (window == nullptr) {
        return defWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        return unbind(window, hwnd, wParam, lParam);
    }
    return window->processMessage(message, wParam, lParam);
}

} // namespace Zelo::Win

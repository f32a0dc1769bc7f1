/*
 * Handles the question window and its reports to the strip. WApplication::askUser creates the
 * object, sets ownerWindow and records the handle here; destruction clears that handle and sends
 * WM_USER_ANSWER to the owner. The handle is a plain variable without a lock, so it belongs to the
 * UI thread.
 */
#include "app/x-ask-user.hpp"

#include "app/w-application.hpp"
#include "base/memory/memory-pool-unified.hpp"
#include "win/native/constants.hpp"
#include "win/native/native-window.hpp"
#include "win/native/resource-url.hpp"

namespace Tavrin {

namespace {

using namespace Zelo::Win;

Handle newestAskUserWindow = 0;

// The system commands that close the question window instead of acting.
bool isClosingCommand(WParam command) {
    // The system uses the low four bits of the command itself, so they are masked off: 0xF012, a
    // drag by the title bar, becomes 0xF010, SC_MOVE.
    switch (command & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        return true;
    default:
        return false;
    }
}

} // namespace

Handle askUserWindow() {
    return newestAskUserWindow;
}

void setAskUserWindow(Handle window) {
    newestAskUserWindow = window;
}

XAskUser::XAskUser() {
    url = resourceUrl("tavrin/ask-user.html").c_str();
}

XAskUser* XAskUser::newObject() {
    return Zelo::Kor::ManagedMemory::TMemoryPoolUnifiedThreadImplement<sizeof(
        XAskUser)>::newObject<XAskUser>();
}

// userAnswer runs before this window's browser is closed.
LResult XAskUser::processMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_DESTROY) {
        // Cleared before the message is sent, so calls made from userAnswer no longer find the
        // window being destroyed.
        setAskUserWindow(0);
        sendMessage(ownerWindow, WM_USER_ANSWER, 0, 0);
    } else if (message == WM_SYSCOMMAND && isClosingCommand(wParam)) {
        // The close is only queued here; the command itself still goes on to the base class.
        postMessage(hwnd, WM_CLOSE, 0, 0);
    }
    return WebBrowser::processMessage(message, wParam, lParam);
}

// The question page calls nothing: no name is known, and only the harmless id answers.
HResult XAskUser::dispatch(int mode, std::int32_t id, DispatchParameters*, Variant* result,
                           const char16_t* const*, std::uint32_t, std::int32_t*) {
    if (mode == modeNames) {
        return S_FALSE;
    }
    if (mode != modeInvoke) {
        return S_OK;
    }
    if (id != idCheckIsTopWindow) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (result != nullptr) {
        result->vt = VT_EMPTY;
    }
    return S_OK;
}

Dispatch* XAskUser::GetExternal() {
    return getDispatch();
}

HResult XAskUser::ShowContextMenu() {
    return S_OK;
}

} // namespace Tavrin

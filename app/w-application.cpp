/*
 * Runs the strip window and connects its page to native code. main either closes a running strip
 * or hands SimpleApplication::main to runClient, which calls it once the executive is ready;
 * create then makes the window. The page reaches checkIsTopWindow and askUser through dispatch,
 * first turning names into ids and then invoking them. Question windows share the strip's window
 * class and report back with WM_USER_ANSWER. The handle kept by setAskUserWindow links the two
 * windows.
 */
#include "app/w-application.hpp"

#include "app/client-startup.hpp"
#include "app/x-ask-user.hpp"
#include "base/memory/pointer.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/vm/script-memory.hpp"
#include "win/native/constants.hpp"
#include "win/native/foreign-window.hpp"
#include "win/native/native-window.hpp"
#include "win/native/resource-url.hpp"
#include "win/native/window-visibility.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace Tavrin {

namespace {

using namespace Zelo::Win;

constexpr std::uint32_t stripExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
constexpr std::uint32_t stripStyle = WS_POPUP | WS_VISIBLE;
constexpr std::uint32_t askUserExStyle = WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
constexpr std::uint32_t askUserStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;

struct ExternalName {
    std::u16string_view name;
    std::int32_t id;
};

// The names are matched exactly, including case. idNothing has no name here, so a name lookup
// never yields it.
constexpr ExternalName externalNames[] = {
    {u"checkIsTopWindow", idCheckIsTopWindow},
    {u"askUser", idAskUser},
    {u"askUserClose", idAskUserClose},
};

// Mode 0: the first entry of `names` equal to each known name gets its id.
HResult lookUpNames(const char16_t* const* names, std::uint32_t nameCount, std::int32_t* ids) {
    // One match is enough for S_OK, and ids of unknown names are not written: for "askUser" and
    // "other", ids[0] becomes 10001 and ids[1] keeps its value. A null names array skips the inner
    // loop and gives S_FALSE.
    bool matched = false;
    for (const ExternalName& known : externalNames) {
        for (std::uint32_t i = 0; names != nullptr && i < nameCount; ++i) {
            if (names[i] != nullptr && known.name == names[i]) {
                if (ids != nullptr) {
                    ids[i] = known.id;
                }
                matched = true;
                break;
            }
        }
    }
    return matched ? S_OK : S_FALSE;
}

void showOnTop(Handle window) {
    showWindow(window, SW_SHOW);
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // stacking order changes.
    setWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    setFocus(window);
}

struct Geometry {
    int x;
    int y;
    int width;
    int height;
};

// Centred, 16 pixels below the middle, and never smaller than 640 by 480.
Geometry askUserGeometry() {
    const int screenWidth = getSystemMetrics(SM_CXSCREEN);
    const int screenHeight = getSystemMetrics(SM_CYSCREEN);
    // A 1920 by 1080 screen gives 1888 by 984 at (16, 64). On 640 by 480 the minimums apply and
    // the window sits at (0, 16), so its lower edge passes the screen's.
    const int width = std::max(screenWidth - 32, 640);
    const int height = std::max(screenHeight - 96, 480);
    return {(screenWidth - width) / 2, (screenHeight - height) / 2 + 16, width, height};
}

} // namespace

void keepOnTop(Handle window) {
    // This replaces the whole extended style, so a question window passed here loses the bits of
    // askUserExStyle and becomes a tool window like the strip.
    setWindowLongPtr(window, GWL_EXSTYLE, stripExStyle);
    showOnTop(window);
}

WApplication::WApplication() {
    className = "Tavrin";
    title = "Tavrin";
    singleInstance = 1;
    noActivate = 0;
    url = resourceUrl("tavrin/digital.html").c_str();
}

// "--close" asks a running strip to close and ends this run before anything starts.
int WApplication::main(int argc, char** argv) {
    // The UI thread sets up its script memory here, before runClient initialises its executive;
    // workerThreadMain does the same for the worker.
    Nuvra::Script::initScriptMemory();
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--close") {
            // The running strip is found by the class name and title set in the constructor, so
            // changing either stops this option from finding strips that still use the old ones.
            // The exit code is 0 whether or not one is found.
            if (const ForeignWindow running = findForeignWindow(className, title)) {
                closeForeignWindow(running);
            }
            return 0;
        }
    }
    // Capturing by reference is sound because runClient calls the function before it returns,
    // while argc and argv still exist.
    return runClient(argc, argv, [&] { return SimpleApplication::main(argc, argv); });
}

int WApplication::getShowCommand(int) {
    return SW_SHOW;
}

bool WApplication::create(int, bool registerClass) {
    WindowClass windowClass;
    CreateStruct createStruct;
    if (!prepareWindow(windowClass, createStruct, registerClass)) {
        return false;
    }
    // On a 1920-pixel-wide screen x is 1920 - 384 - 192 = 1344, which leaves 192 pixels free to
    // the right of the strip.
    const int x = getSystemMetrics(SM_CXSCREEN) - width - 192;
    const Handle created = createWindow(
        stripExStyle, createStruct.lpszClass, createStruct.lpszName, stripStyle, x, 0, width, height,
        createStruct.hwndParent, createStruct.hMenu, createStruct.hInstance, static_cast<Window*>(this));
    if (created == 0) {
        return false;
    }
    showOnTop(created);
    messageManager->add(this);
    return true;
}

LResult WApplication::processMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WindowPos*>(lParam);
        // Zero is HWND_TOP; any other value asks for the strip to be raised again. The request is
        // posted, so setWindowPos is not called from inside the notification of a position change.
        if (position != nullptr && position->hwndInsertAfter != 0) {
            postMessage(hwnd, WM_KEEP_TOPMOST, 0, 0);
        }
        break;
    }
    case WM_KEEP_TOPMOST:
        setWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        setFocus(hwnd);
        // This private message ends here; the other cases go on to WebBrowser::processMessage
        // after their own work.
        return 0;
    case WM_USER_ANSWER:
        Nuvra::Script::executeString("userAnswer();");
        break;
    default:
        break;
    }
    return WebBrowser::processMessage(message, wParam, lParam);
}

HResult WApplication::dispatch(int mode, std::int32_t id, DispatchParameters* params, Variant* result,
                               const char16_t* const* names, std::uint32_t nameCount, std::int32_t* ids) {
    if (mode == modeNames) {
        return lookUpNames(names, nameCount, ids);
    }
    if (mode != modeInvoke) {
        return S_OK;
    }
    // The four ids are consecutive, so a range check covers them; a new id must extend the range
    // without a gap.
    if (id < idCheckIsTopWindow || id > idNothing) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // idNothing accepts arguments and does nothing, while the three real functions refuse them.
    if (id != idNothing && params != nullptr && params->cArgs != 0) {
        return DISP_E_BADPARAMCOUNT;
    }
    if (id == idCheckIsTopWindow) {
        checkIsTopWindow();
    } else if (id == idAskUser) {
        askUser();
    } else if (id == idAskUserClose && askUserWindow() != 0) {
        // Closing is posted rather than done here, so the page's call returns without waiting for
        // it. With no question window the call still ends in S_OK.
        postMessage(askUserWindow(), WM_CLOSE, 0, 0);
    }
    if (result != nullptr) {
        result->vt = VT_EMPTY;
    }
    return S_OK;
}

Dispatch* WApplication::GetExternal() {
    return getDispatch();
}

HResult WApplication::ShowContextMenu() {
    return S_OK;
}

// Every call puts the question window back on top, visible or not.
void WApplication::checkIsTopWindow() {
    if (getWindowVisibility(hwnd) != visibilityFull) {
        keepOnTop(hwnd);
    }
    if (askUserWindow() != 0) {
        keepOnTop(askUserWindow());
    }
}

// Every call makes a new question window, even when one is open.
void WApplication::askUser() {
    // The old handle is dropped first, so a failed creation leaves 0. An earlier window is not
    // closed, but askUserClose and checkIsTopWindow no longer reach it through this handle.
    setAskUserWindow(0);
    Zelo::Kor::ManagedMemory::TPointer<XAskUser> window(XAskUser::newObject());
    // The owner is set before the window exists, so its WM_DESTROY handler has a strip to notify.
    window->ownerWindow = hwnd;
    // The class "Tavrin" is the strip's, registered already.
    WindowClass windowClass;
    CreateStruct createStruct;
    prepareWindow(windowClass, createStruct, false);
    const Geometry geometry = askUserGeometry();
    const Handle created =
        createWindow(askUserExStyle, createStruct.lpszClass, "In Pauza", askUserStyle, geometry.x, geometry.y,
                     geometry.width, geometry.height, createStruct.hwndParent, createStruct.hMenu,
                     createStruct.hInstance, static_cast<Window*>(window.get()));
    if (created == 0) {
        return;
    }
    setAskUserWindow(created);
    showOnTop(created);
    messageManager->add(window.get());
}

} // namespace Tavrin

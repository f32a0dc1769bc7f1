/*
 * Hosts a browser view in a native window and passes the view's events on to overridable hooks.
 * WM_CREATE builds the view and posts WM_BROWSER_OPEN_URL, whose handler loads url; WM_DESTROY
 * drops the view. The private callbacks translate between the view's interface and the hooks,
 * turning cancel flags and result codes into return values where the view expects one. Calls on
 * window.external go through GetExternal, which is asked anew each time.
 */
#include "win/web-browser.hpp"

#include "win/native/constants.hpp"
#include "win/native/native-window.hpp"
#include "win/x-ole.hpp"

namespace Zelo::Win {

WebBrowser::~WebBrowser() {
    closeBrowser();
}

bool WebBrowser::createBrowser() {
    if (!XOle::instance().initialized) {
        return false;
    }
    // The old view goes before the new one is made, so the two never share the window. If creation
    // fails, view stays null and navigate returns false.
    closeBrowser();
    view = WebView::create(hwnd, *this);
    return view != nullptr;
}

bool WebBrowser::closeBrowser() {
    view.reset();
    return true;
}

bool WebBrowser::navigate(const Kor::DataStructures::TString<char>& address) {
    return view && view->navigate(address.data());
}

// The page is opened directly, without a blank page first: only a page that is the first entry of its
// view's history may close its window.
LResult WebBrowser::processMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CREATE:
        if (!createBrowser()) {
            // By the Win32 convention, -1 from WM_CREATE abandons the window.
            return -1;
        }
        // Posted, not called, so loading starts from the message loop after WM_CREATE has
        // returned. url is read only then, so a value set in between is the one that loads.
        postMessage(hwnd, WM_BROWSER_OPEN_URL, 0, 0);
        return 0;
    case WM_DESTROY:
        closeBrowser();
        return 0;
    case WM_SIZE:
        return 0;
    case WM_CLOSE:
        destroyWindow(hwnd);
        return 0;
    case WM_BROWSER_OPEN_BLANK:
        return 0;
    case WM_BROWSER_OPEN_URL:
        navigate(url);
        return 0;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

// The toolkit gives the page its keys itself.
bool WebBrowser::preTranslateMessage(const Message&) {
    return false;
}

Dispatch* WebBrowser::GetExternal() {
    return nullptr;
}

HResult WebBrowser::ShowContextMenu() {
    return S_FALSE;
}

void WebBrowser::TitleChange(const char*) {}
void WebBrowser::BeforeNavigate2(const char*, bool&) {}
void WebBrowser::NewWindow2(const char*, bool&) {}
void WebBrowser::NavigateComplete2(const char*) {}
void WebBrowser::NavigateError(const char*, int, bool&) {}
void WebBrowser::DocumentComplete(const char*) {}

void WebBrowser::WindowClosing(bool, bool& cancel) {
    // Cancelling keeps windowClosing from destroying the window at once. The posted WM_CLOSE is
    // handled later, when the view's callback has returned, so the view is not torn down in the
    // middle of its own call.
    cancel = true;
    postMessage(hwnd, WM_CLOSE, 0, 0);
}

bool WebBrowser::beforeNavigate(const char* address) {
    bool cancel = false;
    BeforeNavigate2(address, cancel);
    return cancel;
}

void WebBrowser::newWindow(const char* address) {
    bool cancel = true;
    NewWindow2(address, cancel);
}

void WebBrowser::navigateComplete(const char* address) {
    NavigateComplete2(address);
}

void WebBrowser::documentComplete(const char* address) {
    DocumentComplete(address);
}

void WebBrowser::navigateError(const char* address, int code) {
    // The hook's signature needs a flag, but the view takes no answer to an error, so its value
    // goes nowhere.
    bool cancel = false;
    NavigateError(address, code, cancel);
}

void WebBrowser::titleChange(const char* text) {
    TitleChange(text);
}

void WebBrowser::windowClosing() {
    bool cancel = false;
    WindowClosing(false, cancel);
    if (!cancel) {
        destroyWindow(hwnd);
    }
}

bool WebBrowser::contextMenu() {
    return ShowContextMenu() == S_OK;
}

HResult WebBrowser::externalLookup(const char16_t* name, std::int32_t& id) {
    Dispatch* external = GetExternal();
    if (external == nullptr) {
        return DISP_E_UNKNOWNNAME;
    }
    // GetIDsOfNames takes an array of names; this one holds a single entry, so one id is written.
    const char16_t* names[] = {name};
    return external->GetIDsOfNames(names, 1, &id);
}

HResult WebBrowser::externalInvoke(std::int32_t id, std::uint32_t argumentCount) {
    Dispatch* external = GetExternal();
    if (external == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // The parameters are built from the argument count alone. The result lives only for this call,
    // so the caller learns nothing but the status code.
    DispatchParameters params{argumentCount};
    Variant result;
    return external->Invoke(id, &params, &result);
}

} // namespace Zelo::Win

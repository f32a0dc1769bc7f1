#include "win/native/foreign-window.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "win/native/message-queue.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace Zelo::Win {
namespace {

constexpr int maximumTreeDepth = 4;

Display* display() {
    if (!initializeUserInterface())
        return nullptr;
    GdkDisplay* gdk = gdk_display_get_default();
    return gdk && GDK_IS_X11_DISPLAY(gdk) ? gdk_x11_display_get_xdisplay(gdk) : nullptr;
}

Atom atom(Display* x, const char* name) {
    return XInternAtom(x, name, False);
}

// A property of 8- or 32-bit items; empty when absent.
std::vector<unsigned char> property(Display* x, ::Window window, Atom name, Atom type, int& format,
                                    unsigned long& count) {
    Atom actualType = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(x, window, name, 0, 65536, False, type, &actualType, &format, &count, &after,
                           &data) != Success ||
        !data)
        return {};
    std::size_t bytes = format == 32 ? count * sizeof(long) : format == 16 ? count * 2 : count;
    std::vector<unsigned char> copy(data, data + bytes);
    XFree(data);
    return copy;
}

std::vector<::Window> windowList(Display* x, ::Window window, Atom name) {
    int format = 0;
    unsigned long count = 0;
    auto bytes = property(x, window, name, XA_WINDOW, format, count);
    if (format != 32)
        return {};
    std::vector<::Window> windows(count);
    for (unsigned long i = 0; i < count; ++i)
        windows[i] = reinterpret_cast<const long*>(bytes.data())[i];
    return windows;
}

std::string title(Display* x, ::Window window) {
    int format = 0;
    unsigned long count = 0;
    auto utf8 = property(x, window, atom(x, "_NET_WM_NAME"), atom(x, "UTF8_STRING"), format, count);
    if (format == 8)
        return std::string(utf8.begin(), utf8.end());
    auto plain = property(x, window, XA_WM_NAME, XA_STRING, format, count);
    return format == 8 ? std::string(plain.begin(), plain.end()) : std::string();
}

bool hasClass(Display* x, ::Window window, const char* className) {
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(x, window, &hint))
        return false;
    bool same = hint.res_class && std::strcmp(hint.res_class, className) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

bool matches(Display* x, ::Window window, const char* className, const char* wanted) {
    return hasClass(x, window, className) && title(x, window) == wanted;
}

// Without a window manager there is no client list: client windows are found in the window tree.
::Window searchTree(Display* x, ::Window parent, const char* className, const char* wanted, int depth) {
    ::Window root = 0;
    ::Window parentOut = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (depth > maximumTreeDepth || !XQueryTree(x, parent, &root, &parentOut, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (matches(x, children[i], className, wanted))
            found = children[i];
    for (unsigned int i = 0; i < count && !found; ++i)
        found = searchTree(x, children[i], className, wanted, depth + 1);
    if (children)
        XFree(children);
    return found;
}

bool hasWindowManager(Display* x) {
    return !windowList(x, DefaultRootWindow(x), atom(x, "_NET_SUPPORTING_WM_CHECK")).empty();
}

void sendClientMessage(Display* x, ::Window target, ::Window window, Atom type, long data0, long data1,
                       long mask) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    XSendEvent(x, target, False, mask, &event);
}

// A bad window id must fail the call, not end the process.
class IgnoreErrors {
public:
    IgnoreErrors() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~IgnoreErrors() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
};

} // namespace

ForeignWindow findForeignWindow(const char* className, const char* wanted) {
    Display* x = display();
    if (!x || !className || !wanted)
        return 0;
    IgnoreErrors guard;
    ::Window root = DefaultRootWindow(x);
    auto clients = windowList(x, root, atom(x, "_NET_CLIENT_LIST"));
    for (::Window client : clients)
        if (matches(x, client, className, wanted))
            return client;
    return clients.empty() ? searchTree(x, root, className, wanted, 0) : 0;
}

bool closeForeignWindow(ForeignWindow window) {
    Display* x = display();
    if (!x || !window)
        return false;
    IgnoreErrors guard;
    sendClientMessage(x, window, window, atom(x, "WM_PROTOCOLS"), atom(x, "WM_DELETE_WINDOW"), CurrentTime,
                      NoEventMask);
    XFlush(x);
    return true;
}

bool activateForeignWindow(ForeignWindow window) {
    Display* x = display();
    if (!x || !window)
        return false;
    IgnoreErrors guard;
    if (hasWindowManager(x)) {
        // Source 2 says a pager asked, which window managers honour without focus-stealing checks.
        sendClientMessage(x, DefaultRootWindow(x), window, atom(x, "_NET_ACTIVE_WINDOW"), 2, CurrentTime,
                          SubstructureRedirectMask | SubstructureNotifyMask);
    } else {
        XMapRaised(x, window);
        XSync(x, False);
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
    }
    XFlush(x);
    return true;
}

} // namespace Zelo::Win

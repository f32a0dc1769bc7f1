/*
 * Finds, closes and activates windows of other programs by speaking to the X server over GTK's own
 * connection. The search reads the window manager's client list and walks the window tree only
 * when that list is empty. Closing and activating are requests sent as client messages, except
 * that activation acts directly when no window manager runs. Each entry point first obtains the
 * display, which may start the toolkit, and then traps X errors for the rest of the call.
 */
#include "win/native/foreign-window.hpp"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/native/message-queue.hpp"
#include "win/native/x-free.hpp"
#include "win/native/x-window-tree.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace Zelo::Win {
namespace {

constexpr int maximumTreeDepth = 4;

Display* display() {
    if (!initializeUserInterface()) {
        return nullptr;
    }
    GdkDisplay* gdk = gdk_display_get_default();
    // Null when GDK runs on something other than X11, such as Wayland; the entry points then
    // report failure.
    return gdk != nullptr && GDK_IS_X11_DISPLAY(gdk) ? gdk_x11_display_get_xdisplay(gdk) : nullptr;
}

Atom atom(Display* x, const char* name) {
    // False means the atom is created if the server does not know it yet.
    return XInternAtom(x, name, False);
}

// A property as Xlib hands it over: 8-bit items as bytes, 32-bit items as longs. No data when absent.
struct Property {
    int format = 0;
    unsigned long count = 0;
    XOwned<unsigned char> data;
};

Property property(Display* x, ::Window window, Atom name, Atom type) {
    Property read;
    Atom actualType = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 256 KiB are read; anything longer is cut off and
    // the remainder in after is ignored.
    if (XGetWindowProperty(x, window, name, 0, 65536, False, type, &actualType, &read.format, &read.count,
                           &after, &data) == Success) {
        read.data.reset(data);
    }
    return read;
}

std::vector<::Window> windowList(Display* x, ::Window window, Atom name) {
    Property read = property(x, window, name, XA_WINDOW);
    if (read.format != 32 || read.data == nullptr) {
        return {};
    }
    // Xlib stores each 32-bit item in a long, so the pointer must step by long: on a 64-bit system
    // three ids fill 24 bytes, not 12.
    const auto* items = reinterpret_cast<const long*>(read.data.get());
    return std::vector<::Window>(items, items + read.count);
}

std::optional<std::string> text(const Property& read) {
    // No value means the property could not be read as bytes, which differs from an empty string:
    // an empty _NET_WM_NAME is a title and stops the fallback to WM_NAME.
    if (read.format != 8 || read.data == nullptr) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(read.data.get()), read.count);
}

std::string title(Display* x, ::Window window) {
    if (auto utf8 = text(property(x, window, atom(x, "_NET_WM_NAME"), atom(x, "UTF8_STRING")))) {
        return *utf8;
    }
    return text(property(x, window, XA_WM_NAME, XA_STRING)).value_or("");
}

bool hasClass(Display* x, ::Window window, const char* className) {
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(x, window, &hint) == 0) {
        return false;
    }
    // Xlib allocates both strings, so the instance name is owned here too, although only the class
    // is compared.
    const XOwned<char> name(hint.res_name);
    const XOwned<char> type(hint.res_class);
    return type != nullptr && std::strcmp(type.get(), className) == 0;
}

bool matches(Display* x, ::Window window, const char* className, const char* wanted) {
    // The class is tested first, which spares the title requests for windows of other classes.
    return hasClass(x, window, className) && title(x, window) == wanted;
}

// Without a window manager there is no client list: client windows are found in the window tree.
::Window searchTree(Display* x, ::Window parent, const char* className, const char* wanted, int depth) {
    // The root's children are tested at depth 0, so five levels below the root are searched.
    if (depth > maximumTreeDepth) {
        return 0;
    }
    XWindowTree tree(x, parent);
    // All siblings are tested before any subtree, so a direct child wins over a match deeper
    // inside an earlier sibling.
    for (::Window child : tree.children()) {
        if (matches(x, child, className, wanted)) {
            return child;
        }
    }
    for (::Window child : tree.children()) {
        if (::Window found = searchTree(x, child, className, wanted, depth + 1)) {
            return found;
        }
    }
    return 0;
}

bool hasWindowManager(Display* x) {
    // A window manager that follows the EWMH standard puts this property on the root window.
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
    // This pop does not wait for the server; errors that arrive later for requests made inside the
    // trap are discarded as well.
    ~IgnoreErrors() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
};

} // namespace

ForeignWindow findForeignWindow(const char* className, const char* wanted) {
    Display* x = display();
    if (x == nullptr || className == nullptr || wanted == nullptr) {
        return 0;
    }
    // A listed window can vanish before its properties are read; with the trap in place it merely
    // fails to match.
    IgnoreErrors guard;
    ::Window root = DefaultRootWindow(x);
    auto clients = windowList(x, root, atom(x, "_NET_CLIENT_LIST"));
    for (::Window client : clients) {
        if (matches(x, client, className, wanted)) {
            return client;
        }
    }
    // A client list without a match is final: the tree is searched only when no list was
    // available.
    return clients.empty() ? searchTree(x, root, className, wanted, 0) : 0;
}

bool closeForeignWindow(ForeignWindow window) {
    Display* x = display();
    if (x == nullptr || !window) {
        return false;
    }
    IgnoreErrors guard;
    sendClientMessage(x, window, window, atom(x, "WM_PROTOCOLS"), atom(x, "WM_DELETE_WINDOW"), CurrentTime,
                      NoEventMask);
    XFlush(x);
    // True says that the request was sent; the other program may still ask its user or stay open.
    return true;
}

bool activateForeignWindow(ForeignWindow window) {
    Display* x = display();
    if (x == nullptr || !window) {
        return false;
    }
    IgnoreErrors guard;
    if (hasWindowManager(x)) {
        // Source 2 says a pager asked, which window managers honour without focus-stealing checks.
        sendClientMessage(x, DefaultRootWindow(x), window, atom(x, "_NET_ACTIVE_WINDOW"), 2, CurrentTime,
                          SubstructureRedirectMask | SubstructureNotifyMask);
    } else {
        XMapRaised(x, window);
        // The focus can only go to a viewable window, so the server must have handled the mapping
        // first.
        XSync(x, False);
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
    }
    XFlush(x);
    return true;
}

} // namespace Zelo::Win

/*
 * Provides Win32-style windows on top of GTK toplevels. A handle is a number that leads to a
 * WindowRecord, which joins the GTK widget to the window procedure of its registered class. GTK
 * signals are translated into messages for that procedure, and what it passes on to defWindowProc
 * is carried out by GTK calls, for example closing or minimising. Widgets and records belong to
 * the UI thread; other threads reach a window by sending or posting messages. Since a message
 * handler may destroy its window, code must not use a record after sending.
 */
#include "win/native/native-window.hpp"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "win/native/constants.hpp"
#include "win/native/message-queue.hpp"

namespace Zelo::Win {
namespace {

constexpr int defaultWidth = 640;
constexpr int defaultHeight = 480;
// Until then after its mapping the window manager is still placing the window.
constexpr guint settleMilliseconds = 500;
// Geometry changes this soon after our own request are its answer, not the user's.
constexpr gint64 ownChangeMicroseconds = 500000;

struct ClassRecord {
    WindowProcedure procedure = nullptr;
    int windowExtra = 0;
};

struct WindowRecord {
    GtkWidget* widget = nullptr;
    // Copied from the class when the window is created.
    WindowProcedure procedure = nullptr;
    // The class's extra storage in pointer-sized slots; callers address it by byte offset through
    // extraSlot.
    std::vector<std::intptr_t> extra;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    // Set once by tearDown and never cleared; it stops a second teardown and silences the signal
    // handlers that use liveRecord.
    bool destroying = false;
    // The state last reported by GDK, kept to work out which bits changed.
    GdkWindowState state = static_cast<GdkWindowState>(0);
    // Relative to the primary monitor's corner, like the other coordinates handed to callers.
    Rect lastGeometry{};
    bool settled = false;
    // In monotonic microseconds; changes up to this moment are not put down to the user.
    gint64 ownChangeUntil = 0;
};

std::map<std::string, ClassRecord>& classes() {
    static std::map<std::string, ClassRecord> table;
    return table;
}

// Records change only on the UI thread; the lock lets other threads ask whether a handle is live.
std::mutex windowsLock;
std::map<Handle, std::unique_ptr<WindowRecord>> windows;
// Starts at 1 because 0 means no window, and only counts up, so a stale handle does not come to
// mean a newer window.
Handle nextHandle = 1;

// The lock covers the look-up, not the record returned. On the UI thread the pointer is good until
// the window is destroyed; any other thread may only compare it with null.
WindowRecord* find(Handle hwnd) {
    std::lock_guard guard(windowsLock);
    auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

GtkWindow* gtkWindow(WindowRecord& record) {
    return GTK_WINDOW(record.widget);
}

LParam packPair(int low, int high) {
    // The masks keep a negative low half from spilling into the high one: (-5, 300) becomes
    // 0x012CFFFB.
    return static_cast<LParam>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}

GdkRectangle primaryMonitor() {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return area;
    }
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        // A display may have no primary monitor; the first one then serves as origin. With no
        // monitor at all the area stays zero and coordinates are those of the whole screen.
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor != nullptr) {
        gdk_monitor_get_geometry(monitor, &area);
    }
    return area;
}

LResult callProcedure(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    // A handle that is no longer known yields 0, the same as a procedure that answers 0.
    WindowRecord* record = find(hwnd);
    if (record == nullptr || record->procedure == nullptr) {
        return 0;
    }
    return record->procedure(hwnd, message, wParam, lParam);
}

void applyExtendedStyle(WindowRecord& record) {
    bool tool = (record.exStyle & WS_EX_TOOLWINDOW) != 0;
    gtk_window_set_skip_taskbar_hint(gtkWindow(record), tool ? TRUE : FALSE);
    gtk_window_set_skip_pager_hint(gtkWindow(record), tool ? TRUE : FALSE);
    // The type hint is meant to be set before the window is shown, so a later style change affects
    // only the taskbar, pager and keep-above settings.
    if (!gtk_widget_get_mapped(record.widget)) {
        gtk_window_set_type_hint(gtkWindow(record),
                                 tool ? GDK_WINDOW_TYPE_HINT_UTILITY : GDK_WINDOW_TYPE_HINT_NORMAL);
    }
    gtk_window_set_keep_above(gtkWindow(record), record.exStyle & WS_EX_TOPMOST);
}

void expectOwnChange(WindowRecord& record) {
    record.ownChangeUntil = g_get_monotonic_time() + ownChangeMicroseconds;
}

void moveTo(WindowRecord& record, int x, int y) {
    expectOwnChange(record);
    GdkRectangle origin = primaryMonitor();
    // With the primary monitor at (1920, 0), a move to (100, 50) goes to (2020, 50) on the whole
    // screen.
    gtk_window_move(gtkWindow(record), origin.x + x, origin.y + y);
}

// The record of a signal's window while it is not being destroyed.
WindowRecord* liveRecord(Handle hwnd) {
    WindowRecord* record = find(hwnd);
    return record != nullptr && !record->destroying ? record : nullptr;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // The request travels as SC_CLOSE, then WM_CLOSE, then destroyWindow, so the procedure can
    // refuse it at either message. Returning TRUE keeps GTK from destroying the widget by itself.
    sendMessage(GPOINTER_TO_UINT(data), WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    Handle hwnd = GPOINTER_TO_UINT(data);
    WindowRecord* record = liveRecord(hwnd);
    if (record == nullptr) {
        return FALSE;
    }
    GdkRectangle origin = primaryMonitor();
    Rect now{event->x - origin.x, event->y - origin.y, event->x - origin.x + event->width,
             event->y - origin.y + event->height};
    Rect before = record->lastGeometry;
    // GTK can report the same geometry again; only a real change produces messages.
    if (now == before) {
        return FALSE;
    }
    // Stored before any message goes out, because the record may be gone afterwards. The same
    // holds for the flags worked out below.
    record->lastGeometry = now;
    bool moved = now.left != before.left || now.top != before.top;
    bool sized = event->width != before.right - before.left || event->height != before.bottom - before.top;
    // Moves and sizes the user made through the window manager arrive as the system commands they were.
    bool byUser = record->settled && g_get_monotonic_time() > record->ownChangeUntil;
    // Lives on this stack frame, so a handler must copy what it wants to keep.
    WindowPos position{hwnd, 0, now.left, now.top, event->width, event->height, 0};
    // Any of these may destroy the window: the record is not used again.
    sendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&position));
    if (moved) {
        sendMessage(hwnd, WM_MOVE, 0, packPair(now.left, now.top));
    }
    if (sized) {
        sendMessage(hwnd, WM_SIZE, 0, packPair(event->width, event->height));
    }
    // Dragging the top left corner changes both position and size, so the window gets SC_MOVE and
    // then SC_SIZE. defWindowProc takes no action on either.
    if (byUser && moved) {
        sendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
    }
    if (byUser && sized) {
        sendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE, 0);
    }
    return FALSE;
}

gboolean onSettled(gpointer data) {
    // The window may have been destroyed while the timer ran, so the record is looked up by
    // handle.
    if (WindowRecord* record = find(GPOINTER_TO_UINT(data))) {
        record->settled = true;
    }
    return G_SOURCE_REMOVE;
}

gboolean onMap(GtkWidget*, GdkEvent*, gpointer data) {
    g_timeout_add(settleMilliseconds, onSettled, data);
    return FALSE;
}

// The window manager minimises, maximises and restores on its own; the window hears of it as the
// system command it would have received.
gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    Handle hwnd = GPOINTER_TO_UINT(data);
    WindowRecord* record = liveRecord(hwnd);
    if (record == nullptr) {
        return FALSE;
    }
    // Only the bits that changed count: going from maximised to maximised and iconified gains just
    // iconified. An event that repeats the known state yields no command, so the request that
    // defWindowProc makes in reply does not start a cycle.
    auto gained = static_cast<GdkWindowState>(event->new_window_state & ~record->state);
    auto lost = static_cast<GdkWindowState>(record->state & ~event->new_window_state);
    record->state = event->new_window_state;
    // The resize that goes with a new state is part of this command.
    expectOwnChange(*record);
    constexpr auto iconified = GDK_WINDOW_STATE_ICONIFIED;
    constexpr auto maximized = GDK_WINDOW_STATE_MAXIMIZED;
    // One event gives at most one command, and gaining a state outranks losing one: from iconified
    // straight to maximised sends SC_MAXIMIZE only.
    if (gained & iconified) {
        sendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (gained & maximized) {
        sendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (lost & (iconified | maximized)) {
        sendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    return FALSE;
}

GtkWidget* makeToplevel(Handle hwnd, const char* className, const char* windowName, std::uint32_t style) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(widget), windowName != nullptr ? windowName : "");
    // The class name becomes the window's WM_CLASS, which is what findForeignWindow compares when
    // another process looks for this window.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(GTK_WINDOW(widget), className, className);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_window_set_decorated(GTK_WINDOW(widget), (style & WS_POPUP) == 0 ? TRUE : FALSE);
    // Signals carry the handle and not the record's address, so a late signal finds nothing
    // instead of a freed record.
    gpointer data = GUINT_TO_POINTER(hwnd);
    g_signal_connect(widget, "delete-event", G_CALLBACK(onDelete), data);
    g_signal_connect(widget, "configure-event", G_CALLBACK(onConfigure), data);
    g_signal_connect(widget, "window-state-event", G_CALLBACK(onWindowState), data);
    g_signal_connect(widget, "map-event", G_CALLBACK(onMap), data);
    return widget;
}

void removeRecord(Handle hwnd) {
    // Declared before the guard and therefore destroyed after it: the record is freed with the
    // lock already released.
    std::unique_ptr<WindowRecord> gone;
    std::lock_guard guard(windowsLock);
    auto found = windows.find(hwnd);
    if (found == windows.end()) {
        return;
    }
    gone = std::move(found->second);
    windows.erase(found);
}

// Moves and sizes are the window manager's own doing; the rest it asks of the window.
void systemCommand(Handle hwnd, WParam command) {
    switch (command) {
    case SC_CLOSE:
        // Sent to the window's own procedure, which may keep the window open; only the default
        // handling of WM_CLOSE destroys it.
        sendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        showWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        showWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        showWindow(hwnd, SW_RESTORE);
        break;
    }
}

// A window whose WM_NCCREATE failed never hears WM_DESTROY, only WM_NCDESTROY.
void tearDown(Handle hwnd, WindowRecord& record, bool sendDestroy) {
    // Must come first: a destroyWindow call made while WM_DESTROY is handled then returns at once
    // instead of tearing down again.
    record.destroying = true;
    if (sendDestroy) {
        callProcedure(hwnd, WM_DESTROY, 0, 0);
    }
    gtk_widget_destroy(record.widget);
    // The record is removed last, since the procedure is found through it and may still read its
    // extra storage here.
    callProcedure(hwnd, WM_NCDESTROY, 0, 0);
    removeRecord(hwnd);
}

std::size_t extraSlot(const WindowRecord& record, int index) {
    // Offsets must be whole multiples of the pointer size. With 8-byte pointers and two slots, 8
    // gives slot 1, while 4 and 16 are refused with SIZE_MAX.
    if (index < 0 || index % static_cast<int>(sizeof(std::intptr_t)) != 0) {
        return SIZE_MAX;
    }
    auto slot = static_cast<std::size_t>(index) / sizeof(std::intptr_t);
    return slot < record.extra.size() ? slot : SIZE_MAX;
}

} // namespace

bool registerClass(const WindowClass& windowClass) {
    if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr ||
        windowClass.cbWndExtra < 0) {
        return false;
    }
    // An existing class is left as it is: registering the same name twice returns false.
    return classes()
        .emplace(windowClass.lpszClassName, ClassRecord{windowClass.lpfnWndProc, windowClass.cbWndExtra})
        .second;
}

bool unregisterClass(const char* className) {
    // Windows already created keep working, as they hold their own copy of the procedure.
    return className != nullptr && classes().erase(className) == 1;
}

Handle createWindow(std::uint32_t exStyle, const char* className, const char* windowName, std::uint32_t style,
                    int x, int y, int width, int height, Handle parent, void* menu, void* instance,
                    void* parameter) {
    if (className == nullptr || !initializeUserInterface()) {
        return 0;
    }
    auto windowClass = classes().find(className);
    if (windowClass == classes().end()) {
        return 0;
    }
    auto record = std::make_unique<WindowRecord>();
    record->procedure = windowClass->second.procedure;
    // Rounds up to whole slots: with 8-byte pointers, 12 extra bytes give (12 + 7) / 8 = 2 slots.
    // registerClass has already refused negative sizes.
    auto slots = (windowClass->second.windowExtra + sizeof(std::intptr_t) - 1) / sizeof(std::intptr_t);
    record->extra.assign(slots, 0);
    record->style = style;
    record->exStyle = exStyle;
    Handle hwnd;
    {
        std::lock_guard guard(windowsLock);
        // Drawn before the widget exists, because the widget's signals are connected with it.
        hwnd = nextHandle++;
    }
    record->widget = makeToplevel(hwnd, className, windowName, style);
    applyExtendedStyle(*record);
    int w = width == CW_USEDEFAULT ? defaultWidth : width;
    int h = height == CW_USEDEFAULT ? defaultHeight : height;
    gtk_window_set_default_size(GTK_WINDOW(record->widget), w, h);
    // A default x leaves the placing to the window manager and ignores y; a default y alone counts
    // as 0.
    if (x != CW_USEDEFAULT) {
        moveTo(*record, x, y == CW_USEDEFAULT ? 0 : y);
    }
    {
        std::lock_guard guard(windowsLock);
        // From here on the handle is live. It must be listed before WM_NCCREATE, or callProcedure
        // would find no procedure and the creation would fail.
        windows.emplace(hwnd, std::move(record));
    }
    // The order is height before width and y before x. Default sizes are already replaced, but x
    // and y are passed as the caller gave them. The structure is valid only during the two
    // creation messages.
    CreateStruct create{parameter,  instance,  menu,   parent, h, w, y, x, static_cast<std::int32_t>(style),
                        windowName, className, exStyle};
    auto createParameter = reinterpret_cast<LParam>(&create);
    // Zero refuses the window, so a procedure must answer non-zero itself or pass the message to
    // defWindowProc.
    if (!callProcedure(hwnd, WM_NCCREATE, 0, createParameter)) {
        tearDown(hwnd, *find(hwnd), false);
        return 0;
    }
    // Only -1 counts as failure here, and this window does hear WM_DESTROY, unlike one refused
    // above.
    if (callProcedure(hwnd, WM_CREATE, 0, createParameter) == -1) {
        destroyWindow(hwnd);
        return 0;
    }
    if (style & WS_VISIBLE) {
        showWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

bool destroyWindow(Handle hwnd) {
    WindowRecord* record = find(hwnd);
    // GTK may only be used from the UI thread; another thread gets false and has to send or post
    // WM_CLOSE instead.
    if (record == nullptr || !isUserInterfaceThread()) {
        return false;
    }
    // A window already being torn down still reports success.
    if (!record->destroying) {
        tearDown(hwnd, *record, true);
    }
    return true;
}

bool isWindow(Handle hwnd) {
    return hwnd != 0 && find(hwnd) != nullptr;
}

LResult sendMessage(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (isUserInterfaceThread()) {
        return callProcedure(hwnd, message, wParam, lParam);
    }
    // Without a window nothing would ever answer, and the caller would wait for good.
    if (!isWindow(hwnd)) {
        return 0;
    }
    std::promise<LResult> answer;
    auto result = answer.get_future();
    // Capturing by reference works because this frame waits until the task has answered. The UI
    // thread must keep taking entries from the queue: if it waits for the calling thread
    // meanwhile, neither gets any further.
    postTask([&] { answer.set_value(callProcedure(hwnd, message, wParam, lParam)); });
    return result.get();
}

bool postMessage(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    // Handle 0 is accepted for messages meant for no window. A live handle is no promise of
    // delivery, as the window may be gone when the message is taken out.
    if (hwnd != 0 && !isWindow(hwnd)) {
        return false;
    }
    postMessage(Message{hwnd, message, wParam, lParam});
    return true;
}

LResult dispatchMessage(const Message& message) {
    return callProcedure(message.hwnd, message.message, message.wParam, message.lParam);
}

bool translateMessage(const Message&) {
    return false;
}

LResult defWindowProc(Handle hwnd, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        destroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // For example, 0xF063 is reduced to 0xF060 and handled as SC_CLOSE.
        systemCommand(hwnd, wParam & 0xFFF0);
        return 0;
    }
    return 0;
}

bool showWindow(Handle hwnd, int command) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return false;
    }
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    bool wasVisible = gtk_widget_get_visible(record->widget) != 0;
    GtkWindow* window = gtkWindow(*record);
    switch (command) {
    case SW_HIDE:
        gtk_widget_hide(record->widget);
        return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        // Requested before the window is shown, so a new window can appear in this state straight
        // away.
        gtk_window_iconify(window);
        break;
    case SW_SHOWMAXIMIZED:
        gtk_window_maximize(window);
        break;
    case SW_RESTORE:
        // Both states are undone, so a window that was maximised and then minimised returns to its
        // normal size.
        gtk_window_deiconify(window);
        gtk_window_unmaximize(window);
        break;
    }
    gtk_widget_show_all(record->widget);
    return wasVisible;
}

bool setWindowPos(Handle hwnd, Handle insertAfter, int x, int y, int width, int height, std::uint32_t flags) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return false;
    }
    GtkWindow* window = gtkWindow(*record);
    // A position is taken relative to the primary monitor, as in createWindow.
    if (!(flags & SWP_NOMOVE)) {
        moveTo(*record, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        expectOwnChange(*record);
        // GTK requires at least 1 in each direction, so zero and negative sizes become 1.
        gtk_window_resize(window, width > 0 ? width : 1, height > 0 ? height : 1);
    }
    // Hiding is handled before showing: with both flags set, the window ends up visible.
    if (flags & SWP_HIDEWINDOW) {
        gtk_widget_hide(record->widget);
    }
    if (flags & SWP_SHOWWINDOW) {
        gtk_widget_show_all(record->widget);
    }
    // Ends the call before the topmost handling too, so HWND_TOPMOST has no effect together with
    // this flag.
    if (flags & SWP_NOZORDER) {
        return true;
    }
    // Null until the widget has been realised; raising and lowering are then skipped, while
    // keep-above is still remembered by GTK.
    GdkWindow* native = gtk_widget_get_window(record->widget);
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        bool above = insertAfter == HWND_TOPMOST;
        // Recorded so that reading GWL_EXSTYLE agrees with the window's behaviour.
        record->exStyle = above ? (record->exStyle | WS_EX_TOPMOST) : (record->exStyle & ~WS_EX_TOPMOST);
        gtk_window_set_keep_above(window, above ? TRUE : FALSE);
    }
    if (native != nullptr && insertAfter == HWND_BOTTOM) {
        gdk_window_lower(native);
    } else if (native != nullptr && insertAfter != HWND_NOTOPMOST) {
        // Any other value raises the window to the top, even the handle of a particular window to
        // be placed behind.
        gdk_window_raise(native);
    }
    if (insertAfter == HWND_TOPMOST && !(flags & SWP_NOACTIVATE)) {
        gtk_window_present(window);
    }
    return true;
}

Handle setFocus(Handle hwnd) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return 0;
    }
    gtk_window_present(gtkWindow(*record));
    // A GTK toplevel holds a single child, which is where the keyboard input should go.
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(record->widget))) {
        gtk_widget_grab_focus(child);
    }
    // Always 0: the window that had the focus before is not reported.
    return 0;
}

std::intptr_t getWindowLongPtr(Handle hwnd, int index) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return 0;
    }
    if (index == GWL_STYLE) {
        return record->style;
    }
    if (index == GWL_EXSTYLE) {
        return record->exStyle;
    }
    std::size_t slot = extraSlot(*record, index);
    // A bad offset and a stored zero look the same to the caller.
    return slot == SIZE_MAX ? 0 : record->extra[slot];
}

std::intptr_t setWindowLongPtr(Handle hwnd, int index, std::intptr_t value) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return 0;
    }
    // Read before the change, since the previous value is the result. For an invalid offset it is
    // 0 and nothing is stored.
    std::intptr_t before = getWindowLongPtr(hwnd, index);
    if (index == GWL_STYLE) {
        // Only remembered: unlike the extended style below, it does not alter the GTK window.
        record->style = static_cast<std::uint32_t>(value);
    } else if (index == GWL_EXSTYLE) {
        record->exStyle = static_cast<std::uint32_t>(value);
        applyExtendedStyle(*record);
    } else if (std::size_t slot = extraSlot(*record, index); slot != SIZE_MAX) {
        record->extra[slot] = value;
    }
    return before;
}

bool getClientRect(Handle hwnd, Rect& rect) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return false;
    }
    int width = 0;
    int height = 0;
    // This size leaves out the title bar and borders that the window manager adds.
    gtk_window_get_size(gtkWindow(*record), &width, &height);
    rect = Rect{0, 0, width, height};
    return true;
}

bool getWindowRect(Handle hwnd, Rect& rect) {
    Rect client;
    if (!getClientRect(hwnd, client)) {
        return false;
    }
    int x = 0;
    int y = 0;
    gtk_window_get_position(gtkWindow(*find(hwnd)), &x, &y);
    GdkRectangle origin = primaryMonitor();
    // Position comes from GTK and size from the client area: a 640 by 480 window at (2020, 50),
    // with the primary monitor at (1920, 0), gives left 100, top 50, right 740 and bottom 530.
    rect = Rect{x - origin.x, y - origin.y, x - origin.x + client.right, y - origin.y + client.bottom};
    return true;
}

int getSystemMetrics(int index) {
    // May start the toolkit and so make the calling thread the UI thread. Without a display, as
    // for an unknown index, the result is 0.
    if (!initializeUserInterface()) {
        return 0;
    }
    GdkRectangle area = primaryMonitor();
    if (index == SM_CXSCREEN) {
        return area.width;
    }
    if (index == SM_CYSCREEN) {
        return area.height;
    }
    return 0;
}

void* nativeWidget(Handle hwnd) {
    WindowRecord* record = find(hwnd);
    // The widget still belongs to the window and goes with it; callers must not destroy it.
    return record != nullptr ? record->widget : nullptr;
}

std::uint64_t nativeWindowId(Handle hwnd) {
    WindowRecord* record = find(hwnd);
    if (record == nullptr) {
        return 0;
    }
    GdkWindow* native = gtk_widget_get_window(record->widget);
    // 0 as well before the widget is realised and on displays other than X11.
    return native != nullptr && GDK_IS_X11_WINDOW(native) ? gdk_x11_window_get_xid(native) : 0;
}

} // namespace Zelo::Win

/*
 * Measures how much of a window shows by cutting rectangles out of its client area.
 * getWindowVisibility checks the handle and the display, then runs the measurement inside an X
 * error trap. The client area becomes a cairo region in root coordinates, is clipped to the
 * screen, loses the area of the windows stacked above, and what remains is classified. Nothing is
 * cached, so each call asks the X server again.
 */
#include "win/native/window-visibility.hpp"

#include <cairo.h>
#include <memory>

#include "win/native/native-window.hpp"
#include "win/native/x-window-tree.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace Zelo::Win {
namespace {

// The child of the root window that holds ours: the window manager's frame, or the window itself.
::Window toplevelOf(Display* x, ::Window window) {
    // Climbs one parent at a time, because the stacking order compared later lists only direct
    // children of the root, and a window manager may have put ours inside a frame.
    for (;;) {
        XWindowTree query(x, window);
        if (!query.ok) {
            return 0;
        }
        if (query.parent == query.root) {
            return window;
        }
        window = query.parent;
    }
}

struct RegionDestroy {
    void operator()(cairo_region_t* region) const noexcept { cairo_region_destroy(region); }
};

using Region = std::unique_ptr<cairo_region_t, RegionDestroy>;

Region regionOf(const cairo_rectangle_int_t& area) {
    return Region(cairo_region_create_rectangle(&area));
}

int classify(const Region& visible, const cairo_rectangle_int_t& client) {
    if (cairo_region_is_empty(visible.get())) {
        return visibilityHidden;
    }
    // The comparison is with the unclipped client area, so a window partly off the screen is
    // partial even with nothing above it. A 200x100 client with its right 50 columns covered keeps
    // 150x100, which is neither empty nor equal: partial.
    const Region whole = regionOf(client);
    return cairo_region_equal(visible.get(), whole.get()) ? visibilityFull : visibilityPartial;
}

int visibility(Display* x, ::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) {
        return visibilityNone;
    }
    if (attributes.map_state != IsViewable) {
        return visibilityHidden;
    }
    int left = 0;
    int top = 0;
    ::Window child = 0;
    ::Window root = DefaultRootWindow(x);
    // The position in the attributes is relative to the parent, so the window's own origin is
    // translated to root coordinates, which the siblings' rectangles use too.
    XTranslateCoordinates(x, window, root, 0, 0, &left, &top, &child);
    cairo_rectangle_int_t client{left, top, attributes.width, attributes.height};
    const Region visible = regionOf(client);
    cairo_rectangle_int_t screen{0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x))};
    cairo_region_intersect_rectangle(visible.get(), &screen);
    ::Window own = toplevelOf(x, window);
    XWindowTree stack(x, root);
    // Children come bottom-most first, so the siblings met after our own toplevel are the ones
    // above it.
    bool above = false;
    for (::Window sibling : stack.children()) {
        if (sibling == own) {
            above = true;
            continue;
        }
        XWindowAttributes other;
        if (!above || !XGetWindowAttributes(x, sibling, &other) || other.map_state != IsViewable ||
            other.c_class == InputOnly) {
            continue; // input-only windows cover nothing
        }
        // X keeps the border outside width and height, with x and y at its outer corner: width 100
        // and border 2 cover 104 columns.
        cairo_rectangle_int_t cover{other.x, other.y, other.width + 2 * other.border_width,
                                    other.height + 2 * other.border_width};
        cairo_region_subtract_rectangle(visible.get(), &cover);
    }
    return classify(visible, client);
}

} // namespace

int getWindowVisibility(Handle hwnd) {
    std::uint64_t window = nativeWindowId(hwnd);
    GdkDisplay* gdk = gdk_display_get_default();
    if (!window || gdk == nullptr || !GDK_IS_X11_DISPLAY(gdk)) {
        return visibilityNone;
    }
    Display* x = gdk_x11_display_get_xdisplay(gdk);
    gdk_x11_display_error_trap_push(gdk);
    XSync(x, False);
    int result = visibility(x, window);
    // A window can vanish between two queries; the trap turns the resulting X error into a code
    // here, and a result worked out from failed replies is dropped.
    if (gdk_x11_display_error_trap_pop(gdk)) {
        return visibilityNone;
    }
    return result;
}

} // namespace Zelo::Win

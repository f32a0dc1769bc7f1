#pragma once

#include <span>

#include <X11/Xlib.h>

namespace Zelo::Win {

// One XQueryTree answer: the window's root, parent and children, bottom-most child first. Empty for a
// window the server does not know.
class XWindowTree {
public:
    XWindowTree(Display* x, ::Window window) {
        ok = XQueryTree(x, window, &root, &parent, &list, &count) != 0;
    }
    ~XWindowTree() {
        if (list)
            XFree(list);
    }
    XWindowTree(const XWindowTree&) = delete;
    XWindowTree& operator=(const XWindowTree&) = delete;

    std::span<const ::Window> children() const { return {list, ok ? count : 0u}; }

    ::Window root = 0;
    ::Window parent = 0;
    bool ok = false;

private:
    ::Window* list = nullptr;
    unsigned int count = 0;
};

} // namespace Zelo::Win

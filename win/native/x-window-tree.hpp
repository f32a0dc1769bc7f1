#pragma once

#include <span>

#include "win/native/x-free.hpp"

#include <X11/Xlib.h>

namespace Zelo::Win {

// One XQueryTree answer: the window's root, parent and children, bottom-most child first. Empty for a
// window the server does not know.
class XWindowTree {
public:
    XWindowTree(Display* x, ::Window window) {
        ::Window* children = nullptr;
        ok = XQueryTree(x, window, &root, &parent, &children, &count) != 0;
        list.reset(children);
    }

    std::span<const ::Window> children() const { return {list.get(), ok ? count : 0U}; }

    ::Window root = 0;
    ::Window parent = 0;
    bool ok = false;

private:
    XOwned<::Window> list;
    unsigned int count = 0;
};

} // namespace Zelo::Win

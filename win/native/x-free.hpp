#pragma once

#include <memory>

#include <X11/Xlib.h>

namespace Zelo::Win {

struct XFreeDelete {
    void operator()(void* data) const noexcept { XFree(data); }
};

// Owns memory Xlib handed over; it goes back through XFree when the owner goes.
template <typename T> using XOwned = std::unique_ptr<T, XFreeDelete>;

} // namespace Zelo::Win

#pragma once

#include <cstdint>

namespace Zelo::Win {

// The one-time start of the toolkit for browser windows, held as a process singleton.
class XOle {
public:
    XOle();
    ~XOle();
    XOle(const XOle&) = delete;
    XOle& operator=(const XOle&) = delete;

    static XOle& instance();

    // 1 once the toolkit has started with a display.
    std::uint8_t initialized = 0;
};

} // namespace Zelo::Win

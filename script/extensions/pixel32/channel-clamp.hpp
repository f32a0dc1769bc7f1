#pragma once

#include <cstdint>

namespace Nuvra::Script::Extension::Pixel32 {

// A channel computed in double arithmetic: truncated toward zero and clamped to 0..255, with a
// defined result for NaN and the infinities (no out-of-range conversion).
inline std::uint32_t clampChannel(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 255) {
        return 255;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace Nuvra::Script::Extension::Pixel32

#pragma once

#include "win/native/window-types.hpp"

namespace Zelo::Win {

enum WindowVisibility : int {
    visibilityFull = 1,
    visibilityPartial = 2,
    visibilityHidden = 3,
    visibilityNone = 4
};

// How much of the window's client area shows: its rectangle clipped to the screen, less every mapped
// toplevel window stacked above it. Worked out from the stacking order, because compositing window
// managers do not report visibility. UI thread only.
int getWindowVisibility(Handle hwnd);

} // namespace Zelo::Win

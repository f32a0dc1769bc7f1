#pragma once

#include <cstdint>

// Toplevel windows of any process on the display, found by class and title. UI thread only.
namespace Zelo::Win {

using ForeignWindow = std::uint64_t; // an X window id; 0 is none

// The first client window whose WM_CLASS class and title both match exactly; 0 when none.
ForeignWindow findForeignWindow(const char* className, const char* title);
// Asks the window to close as the window manager's close button would.
bool closeForeignWindow(ForeignWindow window);
// Brings the window to the front and gives it the focus.
bool activateForeignWindow(ForeignWindow window);

} // namespace Zelo::Win

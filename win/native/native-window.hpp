#pragma once

#include <cstdint>

#include "win/native/window-types.hpp"

// Native windows of this process: each handle names one toplevel window of the toolkit, driven through
// its class's window procedure. Everything here runs on the UI thread unless noted.
namespace Zelo::Win {

// False when the name is missing or taken, or there is no procedure.
bool registerClass(const WindowClass& windowClass);
bool unregisterClass(const char* className);

// Sends WM_NCCREATE and WM_CREATE; 0 when the class is unknown, the toolkit has no display, WM_NCCREATE
// returns 0 or WM_CREATE returns -1 (then the window is destroyed again).
Handle createWindow(std::uint32_t exStyle, const char* className, const char* windowName, std::uint32_t style,
                    int x, int y, int width, int height, Handle parent, void* menu, void* instance,
                    void* parameter);
// Sends WM_DESTROY, removes the toolkit window and sends WM_NCDESTROY before it returns.
bool destroyWindow(Handle hwnd);
// Safe from any thread.
bool isWindow(Handle hwnd);

// From another thread the message is handed to the UI thread, which answers it at its next peek; a
// handle that names no window gets 0 at once.
LResult sendMessage(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam);
// Safe from any thread; false when the handle names no window (0 posts to the thread).
bool postMessage(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam);
LResult dispatchMessage(const Message& message);
// Keyboard translation happens inside the toolkit; kept so the loop reads as it always did.
bool translateMessage(const Message& message);
LResult defWindowProc(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam);

bool showWindow(Handle hwnd, int command);
bool setWindowPos(Handle hwnd, Handle insertAfter, int x, int y, int width, int height, std::uint32_t flags);
Handle setFocus(Handle hwnd);
// Extra window bytes at offsets from 0 (pointer-sized slots), or GWL_STYLE and GWL_EXSTYLE.
std::intptr_t getWindowLongPtr(Handle hwnd, int index);
std::intptr_t setWindowLongPtr(Handle hwnd, int index, std::intptr_t value);
bool getClientRect(Handle hwnd, Rect& rect);
// In screen coordinates, whose origin is the primary monitor's top left corner.
bool getWindowRect(Handle hwnd, Rect& rect);
int getSystemMetrics(int index);

// The toolkit's toplevel widget and its X window id (0 before it is realized), for the rest of this layer.
void* nativeWidget(Handle hwnd);
std::uint64_t nativeWindowId(Handle hwnd);

} // namespace Zelo::Win

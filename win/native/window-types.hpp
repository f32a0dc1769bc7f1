#pragma once

#include <cstdint>

namespace Zelo::Win {

// A window handle is an id in this process's window table; 0 is no window. Ids are never reused.
using Handle = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WindowProcedure = LResult (*)(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam);

struct Message {
    Handle hwnd = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const Rect&) const = default;
};

// The window class record: what a registered class gives every window created with it.
struct WindowClass {
    std::uint32_t cbSize = 0;
    std::uint32_t style = 0;
    WindowProcedure lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    void* hInstance = nullptr;
    void* hIcon = nullptr;
    void* hCursor = nullptr;
    std::intptr_t hbrBackground = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    void* hIconSm = nullptr;
};

// The create structure; the window procedure receives it with WM_NCCREATE and WM_CREATE.
struct CreateStruct {
    void* lpCreateParams = nullptr;
    void* hInstance = nullptr;
    void* hMenu = nullptr;
    Handle hwndParent = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    std::int32_t style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    std::uint32_t dwExStyle = 0;
};

// Sent with WM_WINDOWPOSCHANGED.
struct WindowPos {
    Handle hwnd = 0;
    Handle hwndInsertAfter = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t flags = 0;
};

} // namespace Zelo::Win

/*
 * Names the message numbers, system commands, show commands, style bits and positioning flags that
 * the window functions take, with the values of the Win32 API. Bit groups are combined with OR,
 * while messages and commands are compared as whole numbers.
 */
#pragma once

#include <cstdint>

#include "win/native/window-types.hpp"

// Message numbers, styles and commands keep the values the window layer has always used.
namespace Zelo::Win {

constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr std::uint32_t WM_NCCREATE = 0x0081;
constexpr std::uint32_t WM_NCDESTROY = 0x0082;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_USER = 0x0400;

// The low four bits of a system command are not part of its number: defWindowProc clears them
// before comparing, so a value added here must leave them zero.
constexpr WParam SC_SIZE = 0xF000;
constexpr WParam SC_MOVE = 0xF010;
constexpr WParam SC_MINIMIZE = 0xF020;
constexpr WParam SC_MAXIMIZE = 0xF030;
constexpr WParam SC_CLOSE = 0xF060;
constexpr WParam SC_RESTORE = 0xF120;

// showWindow treats the commands it has no case for, such as SW_SHOWNORMAL and SW_SHOW, as a plain
// show.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Being zero, this style cannot be tested with a mask.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
// Two bits, one of them WS_BORDER, so a non-zero mask result alone does not prove a caption.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_POPUP = 0x80000000;
// The sum of caption 0xC00000, system menu 0x80000, thick frame 0x40000, minimise box 0x20000 and
// maximise box 0x10000.
constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;

constexpr std::uint32_t CS_VREDRAW = 0x0001;
constexpr std::uint32_t CS_HREDRAW = 0x0002;
constexpr std::uint32_t CS_DBLCLKS = 0x0008;
constexpr std::uint32_t CS_CLASSDC = 0x0040;
constexpr std::uint32_t CS_BYTEALIGNCLIENT = 0x1000;

// The smallest 32-bit int, which no sensible coordinate or size uses.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
constexpr std::intptr_t COLOR_APPWORKSPACE = 12;

// Negative, so these indexes cannot clash with byte offsets into a window's extra storage, which
// start at 0.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr Handle HWND_TOP = 0;
constexpr Handle HWND_BOTTOM = 1;
constexpr Handle HWND_TOPMOST = static_cast<Handle>(-1);
constexpr Handle HWND_NOTOPMOST = static_cast<Handle>(-2);

// The NO flags name what to leave alone: with flags of 0, setWindowPos moves, resizes and
// restacks.
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

} // namespace Zelo::Win

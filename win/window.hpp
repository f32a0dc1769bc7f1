#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"
#include "win/native/window-types.hpp"
#include "win/notify.hpp"

namespace Zelo::Win {

// The object side of one native window. The window procedure holds one reference to the object from
// WM_NCCREATE to WM_NCDESTROY, so a pooled window lives at least as long as its native window.
class Window : public virtual Kor::ManagedMemory::Object {
public:
    Handle hwnd = 0;
    Kor::ManagedMemory::TPointer<INotify> onCreate;
    Kor::ManagedMemory::TPointer<INotify> onDestroy;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    virtual LResult processMessage(std::uint32_t message, WParam wParam, LParam lParam);
    // True consumes the message before it is dispatched.
    virtual bool preTranslateMessage(const Message& message);

    // Destroys the native window, if any; on the UI thread only.
    bool destroy();

    // The procedure of every class this layer registers; the object comes as the creation parameter.
    static LResult windowProcedure(Handle hwnd, std::uint32_t message, WParam wParam, LParam lParam);
};

} // namespace Zelo::Win

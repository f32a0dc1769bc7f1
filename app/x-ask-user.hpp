#pragma once

#include "win/dispatch.hpp"
#include "win/native/window-types.hpp"
#include "win/web-browser.hpp"

#include <cstdint>

namespace Tavrin {

// The question window "In Pauza": any attempt to move, size, minimise, maximise, restore or close it
// closes it, and its destruction makes the strip run the scripts' userAnswer.
class XAskUser : public Zelo::Win::WebBrowser, public Zelo::Win::Dispatch {
public:
    // The strip, told of this window's destruction.
    Zelo::Win::Handle ownerWindow = 0;

    XAskUser();

    // A new question window object from the UI thread's pool.
    static XAskUser* newObject();

    Zelo::Win::LResult processMessage(std::uint32_t message, Zelo::Win::WParam wParam,
                                      Zelo::Win::LParam lParam) override;
    Zelo::Win::HResult dispatch(int mode, std::int32_t id, Zelo::Win::DispatchParameters* params,
                                Zelo::Win::Variant* result, const char16_t* const* names,
                                std::uint32_t nameCount, std::int32_t* ids) override;
    Zelo::Win::Dispatch* GetExternal() override;
    Zelo::Win::HResult ShowContextMenu() override;
};

// The newest question window while it exists, otherwise 0; UI thread only.
Zelo::Win::Handle askUserWindow();
void setAskUserWindow(Zelo::Win::Handle window);

} // namespace Tavrin

#pragma once

#include "win/dispatch.hpp"
#include "win/native/window-types.hpp"
#include "win/simple-application.hpp"
#include "win/web-browser.hpp"

#include <cstdint>

namespace Tavrin {

// Posted by the strip to itself: back on top, with the focus.
constexpr std::uint32_t WM_KEEP_TOPMOST = 5024;
// Sent to the strip by a question window that is being destroyed: run "userAnswer();".
constexpr std::uint32_t WM_USER_ANSWER = 8024;

// window.external of the strip page.
constexpr std::int32_t idCheckIsTopWindow = 10000;
constexpr std::int32_t idAskUser = 10001;
constexpr std::int32_t idAskUserClose = 10002;
constexpr std::int32_t idNothing = 10003;

// The application object and the status strip: a borderless, always-on-top tool window of 384 by 60
// near the top right of the screen, showing the strip page.
class WApplication : public Zelo::Win::WebBrowser,
                     public Zelo::Win::Dispatch,
                     public Zelo::Win::SimpleApplication {
public:
    static constexpr int width = 384;
    static constexpr int height = 60;

    WApplication();

    int main(int argc, char** argv) override;
    int getShowCommand(int showCommand) override;
    bool create(int showCommand, bool registerClass) override;

    Zelo::Win::LResult processMessage(std::uint32_t message, Zelo::Win::WParam wParam,
                                      Zelo::Win::LParam lParam) override;

    Zelo::Win::HResult dispatch(int mode, std::int32_t id, Zelo::Win::DispatchParameters* params,
                                Zelo::Win::Variant* result, const char16_t* const* names,
                                std::uint32_t nameCount, std::int32_t* ids) override;
    Zelo::Win::Dispatch* GetExternal() override;
    Zelo::Win::HResult ShowContextMenu() override;

    void checkIsTopWindow();
    void askUser();
};

// Puts a window on top as a tool window and gives it the focus.
void keepOnTop(Zelo::Win::Handle window);

} // namespace Tavrin

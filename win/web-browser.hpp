#pragma once

#include <memory>

#include "base/datastructures/string.hpp"
#include "win/dispatch.hpp"
#include "win/native/hresult.hpp"
#include "win/native/web-view.hpp"
#include "win/window.hpp"

namespace Zelo::Win {

constexpr std::uint32_t WM_BROWSER_OPEN_BLANK = 3024;
constexpr std::uint32_t WM_BROWSER_OPEN_URL = 3025;

// A window filled by a browser view that shows `url`. The view's events arrive as the virtual event
// operations below, which derived classes override; a page's window.external is GetExternal's hook.
class WebBrowser : public virtual Window, private IWebViewEvents {
public:
    Kor::DataStructures::TString<char> url{"about:blank"};

    WebBrowser() = default;
    ~WebBrowser() override;

    // Replaces any earlier view; false when the toolkit has no display.
    bool createBrowser();
    bool closeBrowser();
    bool navigate(const Kor::DataStructures::TString<char>& address);

    LResult processMessage(std::uint32_t message, WParam wParam, LParam lParam) override;
    bool preTranslateMessage(const Message& message) override;

    // The page's window.external; null leaves every name unknown.
    virtual Dispatch* GetExternal();
    // S_OK keeps the page's context menu from showing; S_FALSE shows it.
    virtual HResult ShowContextMenu();

    virtual void TitleChange(const char* text);
    // Only res: and about:blank reach it; setting cancel refuses those too.
    virtual void BeforeNavigate2(const char* address, bool& cancel);
    // New windows are always refused, whatever the slot does with cancel.
    virtual void NewWindow2(const char* address, bool& cancel);
    virtual void NavigateComplete2(const char* address);
    virtual void NavigateError(const char* address, int statusCode, bool& cancel);
    virtual void DocumentComplete(const char* address);
    // The page called window.close(). The default cancels and posts WM_CLOSE, so the host closes the
    // window; left uncancelled, the window is destroyed at once.
    virtual void WindowClosing(bool isChildWindow, bool& cancel);

private:
    bool beforeNavigate(const char* address) override;
    void newWindow(const char* address) override;
    void navigateComplete(const char* address) override;
    void documentComplete(const char* address) override;
    void navigateError(const char* address, int code) override;
    void titleChange(const char* text) override;
    void windowClosing() override;
    bool contextMenu() override;
    HResult externalLookup(const char16_t* name, std::int32_t& id) override;
    HResult externalInvoke(std::int32_t id, std::uint32_t argumentCount) override;

    std::unique_ptr<WebView> view;
};

} // namespace Zelo::Win

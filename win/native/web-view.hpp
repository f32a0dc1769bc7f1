#pragma once

#include <cstdint>
#include <memory>

#include "win/native/hresult.hpp"
#include "win/native/window-types.hpp"

namespace Zelo::Win {

// What a web view tells its host. Every call arrives on the UI thread.
class IWebViewEvents {
public:
    // True cancels a navigation that the view's own rule (res: and about:blank only) lets through.
    virtual bool beforeNavigate(const char* url) = 0;
    // New windows are always refused; the host only hears of the attempt.
    virtual void newWindow(const char* url) = 0;
    virtual void navigateComplete(const char* url) = 0;
    virtual void documentComplete(const char* url) = 0;
    virtual void navigateError(const char* url, int code) = 0;
    virtual void titleChange(const char* title) = 0;
    // The page called window.close().
    virtual void windowClosing() = 0;
    // True keeps the page's context menu from showing.
    virtual bool contextMenu() = 0;
    // window.external: a name look-up, then a call by id and argument count.
    virtual HResult externalLookup(const char16_t* name, std::int32_t& id) = 0;
    virtual HResult externalInvoke(std::int32_t id, std::uint32_t argumentCount) = 0;

protected:
    ~IWebViewEvents() = default;
};

// A browser view filling a native window; all views share one web context and its res: scheme.
class WebView {
public:
    // Null when the window does not exist or the toolkit has no display.
    static std::unique_ptr<WebView> create(Handle host, IWebViewEvents& events);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    bool navigate(const char* url);

    struct Implementation;

private:
    explicit WebView(std::unique_ptr<Implementation> implementation);
    std::unique_ptr<Implementation> implementation;
};

} // namespace Zelo::Win

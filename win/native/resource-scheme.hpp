#pragma once

// The res: scheme of the shared web context: the executable's embedded files, and the requests by which
// a page's window.external reaches its host.
namespace Zelo::Win {

// Each view keeps its IWebViewEvents under this key of its toolkit object.
constexpr const char* webViewEventsKey = "zelo-web-view-events";
// Host part of the addresses that window.external requests.
constexpr const char* externalHost = "external";

// Takes the toolkit's web context.
void registerResourceScheme(void* webContext);

} // namespace Zelo::Win

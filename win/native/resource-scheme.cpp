#include "win/native/resource-scheme.hpp"

#include <string>
#include <string_view>

#include "win/native/embedded-resources.hpp"
#include "win/native/resource-url.hpp"
#include "win/native/web-view.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace Zelo::Win {
namespace {

struct MimeType {
    std::string_view extension;
    const char* type;
};

constexpr MimeType mimeTypes[] = {
    {".html", "text/html"},   {".htm", "text/html"},     {".png", "image/png"},  {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},  {".gif", "image/gif"},     {".css", "text/css"},   {".js", "text/javascript"},
    {".ico", "image/x-icon"}, {".svg", "image/svg+xml"}, {".txt", "text/plain"},
};

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    text = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i])
            return false;
    }
    return true;
}

const char* mimeTypeOf(std::string_view name) {
    for (const auto& known : mimeTypes)
        if (endsWithIgnoringCase(name, known.extension))
            return known.type;
    return "application/octet-stream";
}

void refuse(WebKitURISchemeRequest* request, const char* why) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, const void* data, std::size_t size, const char* type) {
    GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), type);
    g_object_unref(stream);
}

void answerText(WebKitURISchemeRequest* request, const std::string& text) {
    char* copy = g_strdup(text.c_str());
    GInputStream* stream =
        g_memory_input_stream_new_from_data(copy, static_cast<gssize>(text.size()), g_free);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(text.size()), "text/plain");
    g_object_unref(stream);
}

void serveResource(WebKitURISchemeRequest* request, const char* uri) {
    static const std::string executable = executablePath();
    auto location = parseResourceUrl(uri, executable);
    const EmbeddedResource* resource =
        location && location->type == resourceTypeHtml ? findEmbeddedResource(location->name) : nullptr;
    if (!resource)
        return refuse(request, "no such resource");
    answer(request, resource->data, resource->size, mimeTypeOf(location->name));
}

// The parameter's unescaped value, or null; the caller frees it.
char* parameter(GUri* uri, const char* name) {
    const char* query = g_uri_get_query(uri);
    GHashTable* parameters = query ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
    if (!parameters)
        return nullptr;
    auto* value = static_cast<const char*>(g_hash_table_lookup(parameters, name));
    char* copy = value ? g_strdup(value) : nullptr;
    g_hash_table_unref(parameters);
    return copy;
}

std::string lookUp(IWebViewEvents& events, GUri* uri) {
    char* name = parameter(uri, "name");
    gunichar2* wide = name ? g_utf8_to_utf16(name, -1, nullptr, nullptr, nullptr) : nullptr;
    std::int32_t id = 0;
    HResult result =
        wide ? events.externalLookup(reinterpret_cast<const char16_t*>(wide), id) : DISP_E_UNKNOWNNAME;
    g_free(wide);
    g_free(name);
    return std::to_string(result) + " " + std::to_string(id);
}

std::string invoke(IWebViewEvents& events, GUri* uri) {
    char* id = parameter(uri, "id");
    char* count = parameter(uri, "argc");
    HResult result = DISP_E_MEMBERNOTFOUND;
    if (id && count)
        result = events.externalInvoke(static_cast<std::int32_t>(g_ascii_strtoll(id, nullptr, 10)),
                                       static_cast<std::uint32_t>(g_ascii_strtoull(count, nullptr, 10)));
    g_free(id);
    g_free(count);
    return std::to_string(result) + " 0";
}

// Only a view of this process showing one of our own pages gets an answer.
IWebViewEvents* externalOwner(WebKitURISchemeRequest* request) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* shown = view ? webkit_web_view_get_uri(view) : nullptr;
    if (!shown || g_ascii_strncasecmp(shown, "res:", 4) != 0)
        return nullptr;
    return static_cast<IWebViewEvents*>(g_object_get_data(G_OBJECT(view), webViewEventsKey));
}

void serveExternal(WebKitURISchemeRequest* request, GUri* uri) {
    IWebViewEvents* events = externalOwner(request);
    if (!events)
        return refuse(request, "window.external is not available here");
    std::string_view operation = g_uri_get_path(uri);
    if (operation == "/lookup")
        return answerText(request, lookUp(*events, uri));
    if (operation == "/invoke")
        return answerText(request, invoke(*events, uri));
    refuse(request, "unknown window.external request");
}

void onRequest(WebKitURISchemeRequest* request, gpointer) {
    const char* address = webkit_uri_scheme_request_get_uri(request);
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_ENCODED, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    if (host && g_ascii_strcasecmp(host, externalHost) == 0)
        serveExternal(request, uri);
    else
        serveResource(request, address);
    if (uri)
        g_uri_unref(uri);
}

} // namespace

void registerResourceScheme(void* webContext) {
    auto* context = static_cast<WebKitWebContext*>(webContext);
    webkit_web_context_register_uri_scheme(context, "res", onRequest, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "res");
    webkit_security_manager_register_uri_scheme_as_secure(security, "res");
}

} // namespace Zelo::Win

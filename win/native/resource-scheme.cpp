/*
 * Answers requests for res: addresses in the web context it is registered with. onRequest tells
 * two kinds apart by host: the external host leads to the IWebViewEvents of the asking view, as a
 * lookup or an invoke, and the rest leads to the embedded files. Both routes end in answer or
 * refuse, which finish the request before the handler returns. The events pointer comes from the
 * object data under webViewEventsKey, so it has to be set on a view before its page uses
 * window.external.
 */
#include "win/native/resource-scheme.hpp"

#include <string>
#include <string_view>

#include "win/native/ascii-case.hpp"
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

// Each extension starts with its dot, so "a.html" ends with ".html" but not with ".htm", and the
// order of the rows makes no difference.
constexpr MimeType mimeTypes[] = {
    {".html", "text/html"},   {".htm", "text/html"},     {".png", "image/png"},  {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},  {".gif", "image/gif"},     {".css", "text/css"},   {".js", "text/javascript"},
    {".ico", "image/x-icon"}, {".svg", "image/svg+xml"}, {".txt", "text/plain"},
};

const char* mimeTypeOf(std::string_view name) {
    for (const auto& known : mimeTypes) {
        if (endsWithIgnoringCase(name, known.extension)) {
            return known.type;
        }
    }
    return "application/octet-stream";
}

void refuse(WebKitURISchemeRequest* request, const char* why) {
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why);
    webkit_uri_scheme_request_finish_error(request, error);
}

// The stream reads data in place, without a copy, and may do so after this returns. release frees
// the data once the stream is done with it; with null the bytes must outlive the stream.
void answer(WebKitURISchemeRequest* request, const void* data, std::size_t size, const char* type,
            GDestroyNotify release) {
    g_autoptr(GInputStream) stream =
        g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), release);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), type);
}

// What window.external's script reads: the result and the id, in decimal.
void answerExternal(WebKitURISchemeRequest* request, HResult result, std::int32_t id) {
    std::string text = std::to_string(result) + " " + std::to_string(id);
    // The local string dies on return, so the stream gets a heap copy that g_free releases. A
    // result of 0 with id 5 is sent as "0 5", without the terminating NUL.
    answer(request, g_strdup(text.c_str()), text.size(), "text/plain", g_free);
}

void serveResource(WebKitURISchemeRequest* request, const char* uri) {
    static const std::string executable = executablePath();
    // An address of another type parses but is refused, as only type 23 is looked up. A non-null
    // resource therefore implies a location, which the final answer relies on.
    auto location = parseResourceUrl(uri, executable);
    const EmbeddedResource* resource =
        location && location->type == resourceTypeHtml ? findEmbeddedResource(location->name) : nullptr;
    if (resource == nullptr) {
        return refuse(request, "no such resource");
    }
    answer(request, resource->data, resource->size, mimeTypeOf(location->name), nullptr);
}

// The unescaped parameters of an address's query; null when it has none or it is malformed.
GHashTable* queryParameters(GUri* uri) {
    const char* query = g_uri_get_query(uri);
    if (query == nullptr) {
        return nullptr;
    }
    // Only "&" separates parameters, and without the form flag a "+" stays a plus. The caller owns
    // the table, and the strings that parameter returns live inside it.
    return g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
}

// Null when the parameter is missing or the query is malformed.
const char* parameter(GHashTable* query, const char* name) {
    if (query == nullptr) {
        return nullptr;
    }
    return static_cast<const char*>(g_hash_table_lookup(query, name));
}

void lookUp(WebKitURISchemeRequest* request, IWebViewEvents& events, GHashTable* query) {
    const char* name = parameter(query, "name");
    // A missing name or invalid UTF-8 leaves this null, and the page gets DISP_E_UNKNOWNNAME with
    // id 0 without the host being asked.
    g_autofree gunichar2* wide =
        name != nullptr ? g_utf8_to_utf16(name, -1, nullptr, nullptr, nullptr) : nullptr;
    std::int32_t id = 0;
    const HResult result = wide != nullptr
                               ? events.externalLookup(reinterpret_cast<const char16_t*>(wide), id)
                               : DISP_E_UNKNOWNNAME;
    answerExternal(request, result, id);
}

void invoke(WebKitURISchemeRequest* request, IWebViewEvents& events, GHashTable* query) {
    const char* id = parameter(query, "id");
    const char* count = parameter(query, "argc");
    HResult result = DISP_E_MEMBERNOTFOUND;
    if (id != nullptr && count != nullptr) {
        result = events.externalInvoke(static_cast<std::int32_t>(g_ascii_strtoll(id, nullptr, 10)),
                                       static_cast<std::uint32_t>(g_ascii_strtoull(count, nullptr, 10)));
    }
    // An invoke has no id to report; the 0 keeps the two-number form of a lookup's reply.
    answerExternal(request, result, 0);
}

// Only a view of this process showing one of our own pages gets an answer.
IWebViewEvents* externalOwner(WebKitURISchemeRequest* request) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    if (shown == nullptr || !isResourceUrl(shown)) {
        return nullptr;
    }
    // Null again once the view's owner has cleared the key in its destructor, so a late request is
    // refused.
    return static_cast<IWebViewEvents*>(g_object_get_data(G_OBJECT(view), webViewEventsKey));
}

void serveExternal(WebKitURISchemeRequest* request, GUri* uri) {
    IWebViewEvents* events = externalOwner(request);
    if (events == nullptr) {
        return refuse(request, "window.external is not available here");
    }
    std::string_view operation = g_uri_get_path(uri);
    g_autoptr(GHashTable) query = queryParameters(uri);
    if (operation == "/lookup") {
        return lookUp(request, *events, query);
    }
    if (operation == "/invoke") {
        return invoke(request, *events, query);
    }
    refuse(request, "unknown window.external request");
}

void onRequest(WebKitURISchemeRequest* request, gpointer) {
    // A window.external hook may destroy the asking view, and with it the view's hold on the request.
    g_autoptr(WebKitURISchemeRequest) held = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    const char* address = webkit_uri_scheme_request_get_uri(request);
    // Escapes stay in place here and are decoded once, in queryParameters, so "name=a%26b" remains
    // one parameter with the value "a&b".
    g_autoptr(GUri) uri = g_uri_parse(address, G_URI_FLAGS_ENCODED, nullptr);
    const char* host = uri != nullptr ? g_uri_get_host(uri) : nullptr;
    if (host != nullptr && g_ascii_strcasecmp(host, externalHost) == 0) {
        serveExternal(request, uri);
    } else {
        serveResource(request, address);
    }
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

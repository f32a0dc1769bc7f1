/*
 * Puts a WebKitGTK view into a native toplevel window and reports what happens in it to an
 * IWebViewEvents. The views share one web context, whose res: scheme is registered before the
 * first of them is made. The signal handlers receive the events pointer as their data, and the
 * scheme handler finds the same pointer on the view, so the events object must outlive the
 * WebView. Some calls also steer the view: beforeNavigate can cancel a navigation and contextMenu
 * can suppress the menu.
 */
#include "win/native/web-view.hpp"

#include "win/native/external-script.hpp"
#include "win/native/native-window.hpp"
#include "win/native/resource-scheme.hpp"
#include "win/native/resource-url.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace Zelo::Win {
namespace {

// Made on first use and kept for the rest of the process; the static holds the reference and
// nothing here drops it.
WebKitWebContext* sharedContext() {
    static WebKitWebContext* context = [] {
        WebKitWebContext* made = webkit_web_context_new();
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        registerResourceScheme(made);
        return made;
    }();
    return context;
}

// The status poll crosses origins (res: to the local service), so web security is off; in exchange
// navigation is held to res: and about:blank.
WebKitSettings* newSettings() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_disable_web_security(settings, TRUE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Window opening reaches the policy check below, which refuses it and tells the host.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    return settings;
}

WebKitUserContentManager* newContentManager() {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    // Injection at document start puts the script in place before the page's own scripts run, and
    // only in the top frame. The manager keeps its own reference, so this one can be released.
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(externalScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    return manager;
}

bool navigationAllowed(const char* url) {
    return url != nullptr && (isResourceUrl(url) || g_strcmp0(url, "about:blank") == 0);
}

IWebViewEvents& eventsOf(gpointer data) {
    return *static_cast<IWebViewEvents*>(data);
}

// Valid for navigation and new-window decisions only, since the cast fails for a response;
// onDecidePolicy returns early for those.
const char* requestedUrl(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;
    }
    const char* url = requestedUrl(decision);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        eventsOf(data).newWindow(url);
        return TRUE;
    }
    // The order matters: an http: address is dropped without the host being asked, and
    // beforeNavigate, which cancels by returning true, sees only addresses that could load.
    if (!navigationAllowed(url) || eventsOf(data).beforeNavigate(url)) {
        webkit_policy_decision_ignore(decision);
    } else {
        webkit_policy_decision_use(decision);
    }
    return TRUE;
}

GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    eventsOf(data).newWindow(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    return nullptr;
}

// The started and redirected stages are not reported. WebKit also emits the finished stage after a
// failed load, so documentComplete can follow navigateError.
void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    const char* url = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED) {
        eventsOf(data).navigateComplete(url != nullptr ? url : "");
    } else if (event == WEBKIT_LOAD_FINISHED) {
        eventsOf(data).documentComplete(url != nullptr ? url : "");
    }
}

// Returning FALSE leaves WebKit to show its own error page. The host gets the bare code, without
// the error domain it belongs to.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* url, GError* error, gpointer data) {
    eventsOf(data).navigateError(url, error != nullptr ? error->code : 0);
    return FALSE;
}

void onTitle(WebKitWebView* view, GParamSpec*, gpointer data) {
    const char* title = webkit_web_view_get_title(view);
    eventsOf(data).titleChange(title != nullptr ? title : "");
}

void onClose(WebKitWebView*, gpointer data) {
    eventsOf(data).windowClosing();
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data) {
    return eventsOf(data).contextMenu() ? TRUE : FALSE;
}

void connectSignals(WebKitWebView* view, IWebViewEvents& events) {
    gpointer data = &events;
    g_object_set_data(G_OBJECT(view), webViewEventsKey, data);
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), data);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), data);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), data);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), data);
    g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), data);
    g_signal_connect(view, "close", G_CALLBACK(onClose), data);
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), data);
}

} // namespace

struct WebView::Implementation {
    WebKitWebView* view = nullptr;
    IWebViewEvents* events = nullptr;

    ~Implementation() {
        // Handlers and key go first, because stopping a load can emit load-failed, which would
        // otherwise reach the host during teardown. The match is by data, so events must be the
        // pointer given to connectSignals. The reference taken in create is dropped last and keeps
        // the view valid up to here, even if its window is already gone.
        g_signal_handlers_disconnect_by_data(view, events);
        g_object_set_data(G_OBJECT(view), webViewEventsKey, nullptr);
        webkit_web_view_stop_loading(view);
        gtk_widget_destroy(GTK_WIDGET(view));
        g_object_unref(view);
    }
};

std::unique_ptr<WebView> WebView::create(Handle host, IWebViewEvents& events) {
    auto* window = static_cast<GtkWidget*>(nativeWidget(host));
    if (window == nullptr) {
        return nullptr;
    }
    // A GtkBin holds a single child, so the old one has to leave before the new view is added.
    if (GtkWidget* previous = gtk_bin_get_child(GTK_BIN(window))) {
        gtk_container_remove(GTK_CONTAINER(window), previous);
    }
    g_autoptr(WebKitSettings) settings = newSettings();
    g_autoptr(WebKitUserContentManager) content = newContentManager();
    auto* view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "settings",
                                     settings, "user-content-manager", content, nullptr));
    // A new widget's reference is floating, and the container would claim it. Sinking it here
    // gives Implementation a reference of its own, which its destructor releases.
    g_object_ref_sink(view);
    connectSignals(view, events);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    auto implementation = std::make_unique<Implementation>();
    implementation->view = view;
    implementation->events = &events;
    return std::unique_ptr<WebView>(new WebView(std::move(implementation)));
}

WebView::WebView(std::unique_ptr<Implementation> made) : implementation(std::move(made)) {}

// Defined here because unique_ptr needs the complete Implementation to delete it.
WebView::~WebView() = default;

// True means only that the load was requested. The address still passes onDecidePolicy, and the
// outcome arrives later through the events.
bool WebView::navigate(const char* url) {
    if (url == nullptr) {
        return false;
    }
    webkit_web_view_load_uri(implementation->view, url);
    return true;
}

} // namespace Zelo::Win

// The floor the launcher is measured against: the least a GTK 3 + WebKitGTK program needs to
// show the login page and then the game page. One window with one web view, the launcher's
// data folders (cookies kept in the same SQLite file), the same proxy, the web-content sandbox
// on, and every engine setting left at its default.
//
//   bench_floor --proxy http://127.0.0.1:PORT URL
//
// When the login page follows a link to the game page, that navigation is taken over the way
// the launcher takes over its marked one: the login window goes, and a fresh window the size
// of the launcher's game window, with a fresh view, loads the game address. So the floor's
// hand-off is a direct load in a fresh window, and there is still one window with one view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

WebKitWebContext *gContext = nullptr;
GtkWidget *gLoginWindow = nullptr;

WebKitWebContext *MakeContext(const char *proxy) {
    gchar *data = g_build_filename(g_get_user_data_dir(), "tarvessa-launcher", nullptr);
    gchar *cache = g_build_filename(g_get_user_cache_dir(), "tarvessa-launcher", nullptr);
    WebKitWebsiteDataManager *mgr = webkit_website_data_manager_new(
        "base-data-directory", data, "base-cache-directory", cache, nullptr);
    WebKitNetworkProxySettings *ps = webkit_network_proxy_settings_new(proxy, nullptr);
    webkit_website_data_manager_set_network_proxy_settings(mgr, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           ps);
    webkit_network_proxy_settings_free(ps);
    WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(mgr);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    g_mkdir_with_parents(data, 0700);
    gchar *cookies = g_build_filename(data, "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(mgr), cookies,
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_free(cookies);
    g_object_unref(mgr);
    g_free(data);
    g_free(cache);
    return context;
}

GtkWidget *NewWindow(int width, int height, GtkWidget **view) {
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    *view = webkit_web_view_new_with_context(gContext);
    gtk_container_add(GTK_CONTAINER(window), *view);
    return window;
}

gboolean OnPolicy(WebKitWebView *, WebKitPolicyDecision *d, WebKitPolicyDecisionType type,
                  gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !gLoginWindow)
        return FALSE;
    WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(d));
    const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(a));
    if (!uri || !std::strstr(uri, "/tarvessa/play"))
        return FALSE;
    const std::string address = uri;
    webkit_policy_decision_ignore(d);
    // The game window takes 0.8 of the work area, as the launcher's does.
    GdkRectangle work{0, 0, 1920, 1080};
    GdkDisplay *display = gdk_display_get_default();
    GdkMonitor *m = gdk_display_get_primary_monitor(display);
    if (!m)
        m = gdk_display_get_monitor(display, 0);
    if (m)
        gdk_monitor_get_workarea(m, &work);
    GtkWidget *view = nullptr;
    GtkWidget *game = NewWindow(int(work.width * 0.8f), int(work.height * 0.8f), &view);
    g_signal_connect(game, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(game);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
    GtkWidget *login = gLoginWindow;
    gLoginWindow = nullptr;
    gtk_widget_destroy(login);
    return TRUE;
}

} // namespace

int main(int argc, char **argv) {
    const char *proxy = nullptr, *url = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--proxy") == 0 && i + 1 < argc)
            proxy = argv[++i];
        else
            url = argv[i];
    }
    if (!proxy || !url) {
        std::fprintf(stderr, "usage: bench_floor --proxy http://127.0.0.1:PORT URL\n");
        return 2;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bench_floor: cannot open a display\n");
        return 1;
    }
    gContext = MakeContext(proxy);
    GtkWidget *view = nullptr;
    gLoginWindow = NewWindow(681, 366, &view);
    g_signal_connect(gLoginWindow, "delete-event", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnPolicy), nullptr);
    gtk_widget_show_all(gLoginWindow);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    gtk_main();
    return 0;
}

#include "platform/gtk/WebKitProfile.h"

#include "platform/PlayerData.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/WebKitDialogs.h"

#include <cstdio>
#include <string>


namespace {

WebKitWebContext *gContext = nullptr;

bool FindRenderNode() {
    GDir *dir = g_dir_open("/dev/dri", 0, nullptr);
    if (!dir)
        return false;
    bool found = false;
    while (const char *name = g_dir_read_name(dir))
        if (g_str_has_prefix(name, "renderD"))
            found = true;
    g_dir_close(dir);
    return found;
}

} // namespace

bool WebKitHasRenderNode() {
    static const bool found = FindRenderNode();
    return found;
}

void PrepareWebEngineEnvironment() {
    // Without a GPU, pages are drawn by the CPU (see WebKitHasRenderNode), and handing the
    // drawn frames over as DMA-BUF buffers only adds a compositor thread and buffers on both
    // sides: shared memory shows the same frames at the same rate, with the first page sooner
    // and less memory taken. A value the user set stays.
    if (!WebKitHasRenderNode())
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

WebKitWebContext *SharedWebContext() {
    if (gContext)
        return gContext;
    const TGtkBackendOptions &o = GtkBackendOptions();
    // Cookies, cache and storage live in a folder of the program's own under the user's
    // data and cache homes; cookies persist so a player stays logged in.
    gchar *data = g_build_filename(g_get_user_data_dir(), o.ProfileName.c_str(), nullptr);
    gchar *cache = g_build_filename(g_get_user_cache_dir(), o.ProfileName.c_str(), nullptr);
    gchar *cookies = g_build_filename(data, "cookies.sqlite", nullptr);
    // A folder that cannot be written (read-only, or its file system full) still lets the
    // player log in and play: this session keeps its data in memory, and says so once.
    const std::string problem = PrepareDataFolder(data);
    if (!problem.empty())
        std::fprintf(stderr,
                     "tarvessa-launcher: cannot save cookies and site data in %s (%s); this "
                     "session's sign-in will not be kept\n",
                     data, problem.c_str());
    else if (std::string aside = SetAsideDamagedDatabase(cookies); !aside.empty())
        std::fprintf(stderr,
                     "tarvessa-launcher: the cookie store %s was damaged; it was set aside as %s "
                     "and this start begins with no cookies\n",
                     cookies, aside.c_str());
    WebKitWebsiteDataManager *mgr =
        problem.empty() ? webkit_website_data_manager_new("base-data-directory", data,
                                                          "base-cache-directory", cache, nullptr)
                        : webkit_website_data_manager_new_ephemeral();
    if (!o.Proxy.empty()) {
        WebKitNetworkProxySettings *ps =
            webkit_network_proxy_settings_new(o.Proxy.c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(
            mgr, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, ps);
        webkit_network_proxy_settings_free(ps);
    }
    gContext = webkit_web_context_new_with_website_data_manager(mgr);
    webkit_web_context_set_sandbox_enabled(gContext, o.Sandbox);
    webkit_web_context_set_cache_model(gContext, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    WebKitAskBeforeDownloads(gContext);
    if (problem.empty())
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(mgr), cookies,
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_free(cookies);
    g_object_unref(mgr);
    g_free(data);
    g_free(cache);
    return gContext;
}

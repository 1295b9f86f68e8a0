#include "platform/gtk/WebKitProfile.h"

#include "platform/OsFiles.h"
#include "platform/PlayerData.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/WebKitDialogs.h"

#include <cstdio>
#include <filesystem>
#include <gio/gdesktopappinfo.h>
#include <string>
#include <vector>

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

namespace {

// The variables this program set for its own engine and toolkit, which the programs it starts
// (the player's browser, a downloaded file's viewer) should not inherit.
std::vector<const char *> gOwnVariables;

// Sets a variable unless the user has: a value the user set stays.
void SetOwnVariable(const char *name, const char *value) {
    if (g_getenv(name))
        return;
    g_setenv(name, value, TRUE);
    gOwnVariables.push_back(name);
}

} // namespace

void PrepareWebEngineEnvironment() {
    if (WebKitHasRenderNode())
        return;
    // Without a GPU, pages are drawn by the CPU (see WebKitHasRenderNode), and handing the
    // drawn frames over as DMA-BUF buffers only adds a compositor thread and buffers on both
    // sides: shared memory shows the same frames at the same rate, with the first page sooner
    // and less memory taken.
    SetOwnVariable("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    // Then this process draws nothing with GL, yet two things would load the software GL
    // driver into it (about 20 MB of relocated LLVM and a start-up's worth of CPU while the
    // web process starts): the toolkit choosing its visuals by their GL properties, and the
    // engine opening a GL display only to find the render node it passes to its web
    // process. There is no render node to find, so it is named as one that does not exist;
    // the web process, which draws, still has its GL.
    SetOwnVariable("GDK_GL", "disable");
    SetOwnVariable("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/dri/no-render-node");
}

namespace {

// The program the desktop opens the address with, where it is one that runs from a desktop
// entry; nothing otherwise.
GDesktopAppInfo *DesktopHandlerFor(const char *uri) {
    gchar *scheme = g_uri_parse_scheme(uri);
    GAppInfo *app = nullptr;
    if (scheme && g_ascii_strcasecmp(scheme, "file") == 0) {
        GFile *file = g_file_new_for_uri(uri);
        app = g_file_query_default_handler(file, nullptr, nullptr);
        g_object_unref(file);
    } else if (scheme) {
        app = g_app_info_get_default_for_uri_scheme(scheme);
    }
    g_free(scheme);
    if (app && !G_IS_DESKTOP_APP_INFO(app))
        g_clear_object(&app);
    return app ? G_DESKTOP_APP_INFO(app) : nullptr;
}

void InTheChild(gpointer) {
    RestoreSessionFileMask();
}

} // namespace

void LaunchDefaultForUri(const char *uri) {
    GAppLaunchContext *context = g_app_launch_context_new();
    for (const char *name : gOwnVariables)
        g_app_launch_context_unsetenv(context, name);
    // This process keeps its new files private (see SharedWebContext); the program started for
    // the player gets the session's mask back, so its files are as when the player starts it.
    GDesktopAppInfo *app = DesktopHandlerFor(uri);
    GList uris{const_cast<char *>(uri), nullptr, nullptr};
    if (!app ||
        !g_desktop_app_info_launch_uris_as_manager(app, &uris, context, G_SPAWN_SEARCH_PATH,
                                                   InTheChild, nullptr, nullptr, nullptr, nullptr))
        g_app_info_launch_default_for_uri_async(uri, context, nullptr, nullptr, nullptr);
    if (app)
        g_object_unref(app);
    g_object_unref(context);
}

WebKitWebContext *SharedWebContext() {
    if (gContext)
        return gContext;
    const TGtkBackendOptions &o = GtkBackendOptions();
    // The engine's processes start from here and write the player's login into their files:
    // those files, and everything else made from now on, are the player's alone.
    KeepNewFilesPrivate();
    // Cookies, cache and storage live in a folder of the program's own under the user's
    // data and cache homes; cookies persist so a player stays logged in.
    // A second account has a folder of its own inside them: its own cookies, cache and storage.
    gchar *data = g_build_filename(g_get_user_data_dir(), o.ProfileName.c_str(),
                                   o.AccountFolder.c_str(), nullptr);
    gchar *cache = g_build_filename(g_get_user_cache_dir(), o.ProfileName.c_str(),
                                    o.AccountFolder.c_str(), nullptr);
    gchar *cookies = g_build_filename(data, "cookies.sqlite", nullptr);
    // A folder that cannot be written (read-only, or its file system full) still lets the
    // player log in and play: this session keeps its data in memory, and says so once.
    const std::string problem = PrepareDataFolder(data);
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "tarvessa-launcher: cannot save cookies and site data in %s (%s); this "
                     "session's sign-in will not be kept\n",
                     data, problem.c_str());
    } else {
        // Folders and files an older version left readable by everyone become private
        // before the engine opens any of them.
        std::error_code ec;
        std::filesystem::create_directories(cache, ec);
        KeepPlayerDataPrivate(data);
        KeepPlayerDataPrivate(cache);
        if (std::string aside = SetAsideDamagedDatabase(cookies); !aside.empty())
            std::fprintf(stderr,
                         "tarvessa-launcher: the cookie store %s was damaged; it was set aside as "
                         "%s and this start begins with no cookies\n",
                         cookies, aside.c_str());
    }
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

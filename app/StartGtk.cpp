#include "app/StartBackend.h"

#include "platform/gtk/GtkBackend.h"

#include <cstdio>

bool StartBackend(const LauncherOptions &options) {
    TGtkBackendOptions backend;
    backend.Proxy = options.Proxy;
    if (!InstallGtkBackend(backend)) {
        std::fprintf(stderr, "tarvessa-launcher: cannot open a display\n");
        return false;
    }
    // The login page is what the player waits for; its engine starts before the windows.
    StartWebEngine();
    return true;
}

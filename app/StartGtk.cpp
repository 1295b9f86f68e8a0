#include "app/StartBackend.h"

#include "launcher/ProgramName.h"
#include "platform/gtk/GtkBackend.h"

#include <cstdio>

bool StartBackend(const LauncherOptions &options) {
    TGtkBackendOptions backend;
    backend.Proxy = options.Proxy;
    // Each channel's window class, icon and data folders are its own, so two channels' launchers
    // run side by side, each with its own login.
    backend.AppId = backend.ProfileName = ChannelProgramName(options.Channel);
    if (!InstallGtkBackend(backend)) {
        std::fprintf(stderr, "tarvessa-launcher: cannot open a display\n");
        return false;
    }
    // The login page is what the player waits for; its engine starts before the windows.
    StartWebEngine();
    return true;
}

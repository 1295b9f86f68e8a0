#include "app/StartBackend.h"

#include "launcher/ProgramName.h"
#include "platform/Instances.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/GtkInstance.h"

#include <cstdio>

TStartResult StartBackend(LauncherOptions &options) {
    // Each account is a program of its own, with its own web processes and data folders.
    const int account = ChooseAccount(options.Accounts,
                                      [&](int a) { return GtkClaimInstance(options.Channel, a); });
    if (account == 0) {
        if (!GtkTellInstance(options.Channel, 1))
            std::fprintf(stderr, "tarvessa-launcher: the running launcher did not answer\n");
        return TStartResult::HandedOver;
    }
    options.Account = account;
    TGtkBackendOptions backend;
    backend.Proxy = options.Proxy;
    // Each channel's window class, icon and data folders are its own, so two channels' launchers
    // run side by side, each with its own login.
    backend.AppId = backend.ProfileName = ChannelProgramName(options.Channel);
    backend.AccountFolder = AccountSubfolder(account);
    if (!InstallGtkBackend(backend)) {
        std::fprintf(stderr, "tarvessa-launcher: cannot open a display\n");
        return TStartResult::Failed;
    }
    // The login page is what the player waits for; its engine starts before the windows.
    StartWebEngine();
    return TStartResult::Started;
}

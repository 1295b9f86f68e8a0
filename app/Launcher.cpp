#include "app/Launcher.h"

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"

#include <cstdio>

int RunLauncher(const LauncherOptions &options) {
    TGtkBackendOptions backend;
    backend.Proxy = options.Proxy;
    if (!InstallGtkBackend(backend)) {
        std::fprintf(stderr, "tarvessa-launcher: cannot open a display\n");
        return 1;
    }
    // The login page is what the player waits for; its engine starts before the windows.
    StartWebEngine();
    TApplication app;
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1, options.Channel);
        // Both created hidden: the game window opens the cleaner from its menu, and the
        // launcher shows the game window when the login page hands the game over.
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}

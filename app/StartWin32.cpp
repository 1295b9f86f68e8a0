#include "app/StartBackend.h"

#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32Update.h"
#include "platform/win32/webview2/WebView2Engine.h"

#include <cstdio>

bool StartBackend(const LauncherOptions &options) {
    if (!InstallWin32Backend()) {
        std::fprintf(stderr, "tarvessa-launcher: no desktop to show the windows on\n");
        return false;
    }
    // The browser control lives in an OLE container on this thread; without OLE it cannot be
    // made and the pages stay blank, which the program survives, so a failure is only told.
    if (!w32::StartOle())
        std::fprintf(stderr, "tarvessa-launcher: OLE could not be started; pages stay blank\n");
    // Without this the control renders the pages in the old engine's quirks mode.
    SetBrowserEmulation(ProgramFileName());
    // WebView2 where its runtime is installed, the control above where it is not.
    ChooseWin32WebEngine(options.Channel);
    InstallWin32UpdateServices(options.Channel);
    return true;
}

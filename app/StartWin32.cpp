#include "app/StartBackend.h"

#include "platform/win32/Win32Backend.h"

#include <cstdio>

bool StartBackend(const LauncherOptions &) {
    if (!InstallWin32Backend()) {
        std::fprintf(stderr, "tarvessa-launcher: no desktop to show the windows on\n");
        return false;
    }
    return true;
}

#pragma once
// Start-up: initialise, create the windows in order, run the loop.

#include <string>

struct LauncherOptions {
    int Channel = 83;
    // Development host only: an HTTP proxy that serves the operator's pages locally.
    std::string Proxy;
};

int RunLauncher(const LauncherOptions &options);

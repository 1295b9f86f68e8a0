#pragma once
// Start-up: initialise, create the windows in order, run the loop.

#include <string>

struct LauncherOptions {
    int Channel = 83;
    // Development host only: an HTTP proxy that serves the operator's pages locally.
    std::string Proxy;
    // Development host only: a form submission the launcher's browser makes once its window
    // has been drawn (a POST of the body to the address), standing in for a login page's
    // own form where the engine runs no page.
    std::string SubmitUrl;
    std::string SubmitBody;
    // How many accounts may play at once on this machine (the operator's build setting; the
    // development host's --accounts); 1 means a second start brings the first forward.
    int Accounts = 1;
    // Which account this start plays, once the backend has chosen (1 to Accounts).
    int Account = 1;
};

int RunLauncher(const LauncherOptions &options);

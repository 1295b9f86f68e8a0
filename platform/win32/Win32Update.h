#pragma once
// The update check's services on Windows, as the program installs them at start.
//
// Implements: HTTPS GETs through WinHTTP on a worker thread, their answers handed back on the
// GUI thread (no cache, no cookies, no redirects, a size limit, the system's proxy; in the
// development host only, a test CA that issued the server's certificate); CNG's
// cryptography; the log,
// a file in the channel's data folder (the program has no console); the downloads' folder
// there; the installer's hand-off: it runs silently once the program has ended, in the scope
// the program was installed in (all users when the machine's uninstall entry of the channel
// names this program's folder, the current user otherwise), into the same folder, and starts
// the new version when it is done.
// Does not yet: resume a download.

#include <filesystem>
#include <string>

// Makes these the platform's update services for the channel.
void InstallWin32UpdateServices(int channel);

// The installer's command line for a silent update in place: /S, the scope, /Run (start the
// program when done), /D= last. Exposed for its table test.
std::wstring SilentInstallArguments(bool allUsers, const std::wstring &folder);

// Whether the machine's uninstall entry of the channel names this folder (the program was
// installed for every user).
bool InstalledForAllUsers(int channel, const std::filesystem::path &folder);

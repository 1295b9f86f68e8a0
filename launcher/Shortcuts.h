#pragma once
// What the launcher's desktop shortcut is called and when it is made, as plain functions.

#include "platform/OsFiles.h"
#include "platform/Shell.h"

#include <string>
#include <string_view>

// The tooltip of the shortcut: the game's name.
inline constexpr const char *kShortcutDescription = "Tarvessa";

struct TShortcutNames {
    // The program file's name less a three-letter extension ("Launcher.exe" gives
    // "Launcher"; "tarvessa-launcher" stays whole), at most 200 characters and never so long
    // that the shortcut file's name would not fit the file system.
    std::string LinkName;
    // The program path up to its last slash ("/" for a program in the root folder; "C:\\" for
    // one in a Windows drive's root).
    std::string ProgramFolder;
};

// Paths are read the way the system writes them: on Windows a backslash separates too.
TShortcutNames ShortcutNames(std::string_view programPath, TPathStyle style = HostPathStyle());

// Whether two folder paths name the same folder; trailing slashes, doubled slashes, "." parts
// and a ".." after a name do not matter. Letter case counts on Linux; on Windows it does not
// (for the letters A to Z, the ones Windows' folder names differ by in practice), and
// backslashes and slashes are alike.
bool SameFolder(std::string_view a, std::string_view b, TPathStyle style = HostPathStyle());

// Writes one shortcut to the program into the folder, with the program's icon. False when the
// folder cannot be resolved (nothing written); true otherwise, whether or not the shortcut
// could be saved: a failure leaves the folder as it was.
bool WriteShortcut(IShell &shell, const std::string &target, TSpecialFolder folder,
                   const std::string &linkName, std::string_view iconPng);

// The desktop shortcut and the menu entry for the running program, unless it lies in the
// desktop folder itself. Every failure is silent.
void MakeShortcuts(IShell &shell, std::string_view iconPng);

#pragma once
// The program's name and icon as the desktop sees them. Toolkit code only.
//
// Implements: the window class and application id of every window (the program name, set
// before GTK starts), and the default window icon by name, looked up next to the installed
// program first (PREFIX/share/icons for PREFIX/bin/tarvessa-launcher).
// Does not yet: icons for a program run from its build folder (the windows then have none).

#include <string>

// The program's name (window class, application id) for the desktop; before GTK starts.
void SetProgramNameBeforeInit(const std::string &appId);
// The icon name every window shows, found in the icon theme or next to the program.
void SetProgramIcon(const std::string &appId);

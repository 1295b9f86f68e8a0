#pragma once
// The Win32 GUI backend.
//
// Implements: the message loop that offers every queued message to the application's hook
// before it is dispatched (the system's message translated to the platform's MSG); the peers
// of Win32Peers.h; PNG decoding through WIC; the error and message boxes; popup menus; the
// screen and work area, key state, window ancestry and the pointer's position; debug output;
// the tray icon in the shell's notification area (click and menu, put back when the task bar
// restarts); the system's dialog-message processing for a window, with Enter left to the
// loop; work held back until a window's first paint and a short pause after it.
// The system's calls live in Win32Gui.cpp, behind Win32Gui.h, because windows.h and the
// platform layer's headers cannot share a translation unit.
// Does not yet: a tray that goes away for good (the icon waits for the task bar to return).
//
// This header names no system type, so the program's start-up can install the backend.

// Makes this the platform backend. Returns false where the system has no desktop.
bool InstallWin32Backend();

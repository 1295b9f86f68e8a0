#pragma once
// The desktop the launcher runs on: each system's start-up installs its own backend. CMake
// compiles exactly one implementation (StartGtk.cpp on Linux, StartWin32.cpp on Windows), so
// the start-up itself names no toolkit.

#include "app/Launcher.h"

// Installs the platform backend, and starts whatever the system's web engine needs started
// before the first window. False (with the reason written out) where there is no desktop.
bool StartBackend(const LauncherOptions &options);

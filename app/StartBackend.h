#pragma once
// The desktop the launcher runs on: each system's start-up installs its own backend. CMake
// compiles exactly one implementation (StartGtk.cpp on Linux, StartWin32.cpp on Windows), so
// the start-up itself names no toolkit.

#include "app/Launcher.h"

enum class TStartResult {
    Started,    // the backend runs; options.Account says which account this start plays
    Failed,     // no desktop (the reason is written out)
    HandedOver, // another start of the same profile runs and was asked to come forward
};

// Claims the profile (platform/Instances.h), installs the platform backend, and starts
// whatever the system's web engine needs started before the first window.
TStartResult StartBackend(LauncherOptions &options);

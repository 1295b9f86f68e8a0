#pragma once
// The Linux shell and network services as the GTK backend installs them.
//
// Implements: everything of the Linux shell, plus marking a launcher written into the desktop
// folder trusted through GIO metadata (GNOME's "metadata::trusted", and Xfce's checksum of
// the file), silently skipped where the desktop keeps no metadata; the Linux adapter list.
// Does not yet: ask the user anything, or mark entries in other folders.

#include <string>

// Makes these the platform's shell and network-adapter services.
void InstallGtkDesktopServices(const std::string &dataFolderName);

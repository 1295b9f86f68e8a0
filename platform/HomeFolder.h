#pragma once
// The user's folders where old plug-ins kept their stores. Each system implements these in
// platform/linux or platform/win32.

#include <filesystem>

std::filesystem::path UserHomeFolder();

// The roaming application-data folder (Windows keeps plug-in stores there); empty on systems
// that have none.
std::filesystem::path RoamingDataFolder();

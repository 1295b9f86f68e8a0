#pragma once
// The old Flash plug-in's store: its shared objects and settings, kept in two folders under
// the user's home on Linux and in one under the roaming application-data folder on Windows.

#include <filesystem>
#include <vector>

// The plug-in's folders under a home folder, whether they exist or not.
std::vector<std::filesystem::path> FlashStoreFolders(const std::filesystem::path &home);

// The plug-in's folder under Windows' roaming application-data folder, whether it exists or not.
std::vector<std::filesystem::path> RoamingFlashStoreFolders(const std::filesystem::path &roaming);

// Empties every one of those folders that exists, and keeps the folders themselves. Nothing
// outside them is touched: a symbolic link inside is removed as a link, and a folder that is
// itself reached through a link is left alone. What cannot be read or removed is skipped.
void ClearFlashStores(const std::filesystem::path &home);

// The same for any list of store folders, each two steps below its base folder: a step that
// is a link (or a junction) leaves that folder alone.
void ClearFlashStoreFolders(const std::vector<std::filesystem::path> &folders);

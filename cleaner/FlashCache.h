#pragma once
// The old Flash plug-in's store: its shared objects and settings, kept in two folders under
// the user's home.

#include <filesystem>
#include <vector>

// The plug-in's folders under a home folder, whether they exist or not.
std::vector<std::filesystem::path> FlashStoreFolders(const std::filesystem::path &home);

// Empties every one of those folders that exists, and keeps the folders themselves. Nothing
// outside them is touched: a symbolic link inside is removed as a link, and a folder that is
// itself reached through a link is left alone. What cannot be read or removed is skipped.
void ClearFlashStores(const std::filesystem::path &home);

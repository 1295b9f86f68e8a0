#pragma once
// The user's home folder, where old plug-ins kept their stores.

#include <filesystem>

std::filesystem::path UserHomeFolder();

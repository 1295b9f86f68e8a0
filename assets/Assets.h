// Pictures compiled into the program: the launcher background and skins, the game window's
// title bar pieces and the tray icon. The PNG files live in assets/png/ and are produced by
// assets/make_assets.sh.
#pragma once

#include <string_view>

// Embedded picture bytes (PNG), by file name such as "close_normal.png"; empty when unknown.
std::string_view FindAsset(std::string_view name);

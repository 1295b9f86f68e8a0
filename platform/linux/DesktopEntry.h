#pragma once
// Freedesktop rules the Linux shell follows, as plain functions: desktop-entry files and the
// user-dirs configuration that names the desktop folder.

#include "platform/Shell.h"

#include <optional>
#include <string>
#include <string_view>

// One argument of an Exec line: always in double quotes, with ", `, $ and \ escaped by a
// backslash and % doubled, so that the desktop hands exactly this text to the program.
std::string QuoteExecArgument(std::string_view argument);

// A value as a desktop-entry file stores it: backslashes doubled and a leading space kept.
// Nothing when the value cannot be stored (invalid UTF-8 or a control character).
std::optional<std::string> EscapeDesktopValue(std::string_view value);

// The whole desktop entry that starts link.Path with no arguments; nothing when one of its
// texts cannot be stored in a desktop entry. The entry names the program in TryExec too, so
// that menus and desktops hide it once the program file is gone; withTryExec false gives the
// entry as earlier versions wrote it, without that key.
std::optional<std::string> DesktopEntryText(const TShellLink &link, bool withTryExec = true);

// The desktop folder named by a user-dirs.dirs file's text (XDG_DESKTOP_DIR="$HOME/..." or an
// absolute path), given the home folder; home/Desktop when the text names none.
std::string DesktopFolderFromUserDirs(std::string_view userDirsText, std::string_view home);
// The same for any of the user folders (key "XDG_PICTURES_DIR", ...): home/fallbackName when
// the text names none.
std::string UserFolderFromUserDirs(std::string_view userDirsText, std::string_view key,
                                   std::string_view home, std::string_view fallbackName);

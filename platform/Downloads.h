#pragma once
// Where downloads go and under which name. Engine-neutral rules; the engines' code asks the
// player and moves the bytes (see platform/gtk/WebKitDownloads.cpp).
//
// Implements: a safe file name from the name the server suggests (no folders, no hidden
// file, no control characters, a fallback name); a free name beside existing files, never
// overwriting ("name (1).ext"); the name of the partial file a download is written to until it
// is whole; the Downloads folder (the desktop's user folder for downloads, or "Downloads" in
// the home folder, never the home folder itself).
// Does not yet: a folder chosen by the player; resuming a download.

#include <functional>
#include <optional>
#include <string>

// The name a download is saved under, from what the server suggested: only the last part of
// a path, without control characters, leading dots or trailing dots and spaces, at most 200
// bytes (the stem cut on a character boundary, the extension kept); "download" when nothing is
// left.
std::string SafeDownloadName(const std::string &suggested);

// The first of name, "stem (1).ext", "stem (2).ext", ... that exists() says is free. Both the
// final name and its partial file (PartialDownloadName) must be free.
std::string FreeDownloadName(const std::string &name,
                             const std::function<bool(const std::string &)> &exists);

// The partial file beside the final one, renamed to it when the download is whole.
std::string PartialDownloadName(const std::string &name);

// The folder downloads go to. desktopFolder is the desktop's user folder for downloads (XDG
// DOWNLOAD), if it names one; a folder that is the home folder itself means none, as the XDG
// user folders have it. Without one, "Downloads" in the home folder. The caller creates the
// folder when it does not exist yet.
std::string DownloadsFolder(const std::optional<std::string> &desktopFolder,
                            const std::string &home);

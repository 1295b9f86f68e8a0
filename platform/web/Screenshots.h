#pragma once
// Screenshots of the game page: where they go, their names, and the saving. Engine-neutral;
// each engine only hands over the page's picture as PNG bytes (IWebEngine::Snapshot).
//
// Implements: a folder of the program's own in the desktop's pictures folder (never the home
// folder itself); a name from the local date and time that never replaces a file; the file
// written whole or not at all (a partial file renamed once complete); a folder that is full,
// read-only or cannot be made reported in the system's words; the notice texts.
// Does not yet: a folder chosen by the player; other picture formats.

#include <ctime>
#include <functional>
#include <optional>
#include <string>

// The program's folder inside the pictures folder the desktop names. A pictures folder that
// is the home folder itself means none (as the user folders have it), and then "Pictures" in
// the home folder is used. Separators as the system writes them (sep).
std::string ScreenshotsFolder(const std::optional<std::string> &picturesFolder,
                              const std::string &home, char sep = '/');

// "Tarvessa 2027-01-03 08-15-42.png" for that local time.
std::string ScreenshotName(const std::tm &localTime);
// The same for the present moment.
std::string ScreenshotNameNow();

// The folder of this desktop: the shell's pictures folder and the user's home; empty without a
// shell.
std::string DesktopScreenshotsFolder();

struct TScreenshotResult {
    std::string File;  // the saved file's full path; empty when nothing was saved
    std::string Error; // why not, in the system's words
};

// Writes png into the folder (made with its parents if missing) under name, or under
// "name (1).png" and so on when that is taken. Nothing is left behind when it fails.
TScreenshotResult SaveScreenshot(const std::string &folder, const std::string &name,
                                 const std::string &png);

// What the notice after a screenshot says.
struct TScreenshotNotice {
    std::string Title;
    std::string Text;
    std::string OpenFolder; // the button that opens the folder; empty when there is none
    std::string Close;
};
TScreenshotNotice ScreenshotNotice(const TScreenshotResult &result, const std::string &folder);

/*
 * Answers the program's shell requests through the calls in ShellCalls.h, adding the rules for
 * names, folders and failures. SaveLink is the longest path: it checks the name, finds the folder,
 * writes a temporary file and moves it into place. A folder that cannot be found comes back as no
 * value or an empty string, which callers must test.
 */
#include "platform/win32/Win32Shell.h"

#include "platform/win32/ShellCalls.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Loader.h"

namespace {

// Folds only a to z, whatever the locale, so "nul" matches "NUL" while the bytes of other UTF-8
// letters must be identical.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool IsSafeWindowsFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return false;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    }
    // Device names stay devices whatever extension follows them ("nul.txt" is NUL).
    const std::string_view stem = name.substr(0, name.find('.'));
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (EqualsIgnoringAsciiCase(stem, device))
            return false;
    // "com1.txt" has the stem "com1" and is refused, while "COM10" has five characters and passes.
    if (stem.size() == 4 &&
        (EqualsIgnoringAsciiCase(stem.substr(0, 3), "COM") ||
         EqualsIgnoringAsciiCase(stem.substr(0, 3), "LPT")) &&
        stem[3] >= '0' && stem[3] <= '9')
        return false;
    return true;
}

std::string TWin32Shell::ModuleFileName() {
    return ModulePath();
}

std::optional<std::string> TWin32Shell::SpecialFolderPath(TSpecialFolder folder) {
    switch (folder) {
    case TSpecialFolder::Desktop:
        return DesktopFolderPath();
    case TSpecialFolder::Programs:
        return ProgramsFolderPath();
    case TSpecialFolder::Pictures:
        return PicturesFolderPath();
    }
    return std::nullopt;
}

bool TWin32Shell::SaveLink(TSpecialFolder folder, const std::string &linkName,
                           const TShellLink &link) {
    if (!IsSafeWindowsFileName(linkName) || link.Path.empty())
        return false;
    const auto dir = SpecialFolderPath(folder);
    if (!dir)
        return false;
    // The Start menu folder is a standard one that a fresh account may not have yet. The
    // desktop folder is never made: a desktop without one shows no icons anyway.
    if (folder == TSpecialFolder::Programs && !IsFolder(*dir))
        MakeFolders(*dir);
    // Tested again because the result of MakeFolders is not looked at; this also turns away a
    // missing desktop folder.
    if (!IsFolder(*dir))
        return false;
    // The link name "Play" gives "Play.lnk", written first as "~Play.lnk.part".
    const std::string file = *dir + "\\" + linkName + ".lnk";
    const std::string temp = *dir + "\\~" + linkName + ".lnk.part";
    // A failed write skips the move, so the unfinished file never replaces an existing shortcut;
    // either failure removes the temporary file.
    if (!WriteShellLinkFile(temp, link.Path, link.Description, link.IconFile) ||
        !MoveReplacing(temp, file)) {
        DeleteFileQuietly(temp);
        return false;
    }
    return true;
}

// Only builds the path and does not create the folder: channel 3 ends in "ch3".
std::string TWin32Shell::ChannelDataFolder(int channel) {
    const auto local = LocalAppDataFolderPath();
    return local ? *local + "\\Tarvessa\\ch" + std::to_string(channel) : std::string();
}

void TWin32Shell::OpenFolder(const std::string &folder) {
    OpenFolderInExplorer(folder);
}

std::string TWin32Shell::ProgramIconFile(std::string_view) {
    // A shortcut without an icon of its own shows the program's, which its file carries.
    return {};
}

std::string ReadLinkTarget(const std::string &linkFile) {
    return ReadShellLinkTarget(linkFile);
}

#include "launcher/Shortcuts.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr std::size_t kMaxLinkNameCharacters = 200;
// A file name holds at most 255 bytes; the shortcut's extension needs a few of them.
constexpr std::size_t kMaxLinkNameBytes = 255 - 16;

bool IsContinuationByte(char c) {
    return (std::uint8_t(c) & 0xC0) == 0x80;
}

// The longest prefix within both limits that does not end inside a character.
std::string_view Shorten(std::string_view s) {
    std::size_t chars = 0, end = 0;
    while (end < s.size()) {
        std::size_t next = end + 1;
        while (next < s.size() && IsContinuationByte(s[next]))
            ++next;
        if (chars == kMaxLinkNameCharacters || next > kMaxLinkNameBytes)
            break;
        ++chars;
        end = next;
    }
    return s.substr(0, end);
}

std::string Normalised(std::string_view folder) {
    std::string s = std::filesystem::path(folder).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

TShortcutNames ShortcutNames(std::string_view programPath) {
    TShortcutNames n;
    const std::size_t slash = programPath.rfind('/');
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    if (slash == std::string_view::npos)
        n.ProgramFolder = "";
    else
        n.ProgramFolder = slash == 0 ? "/" : std::string(programPath.substr(0, slash));
    // "Launcher.exe" loses ".exe"; a name without such an extension, the usual case here,
    // keeps every character, and a name that is nothing but an extension is kept whole.
    if (name.size() > 4 && name[name.size() - 4] == '.' &&
        name.substr(name.size() - 3).find('.') == std::string_view::npos)
        name.remove_suffix(4);
    n.LinkName = std::string(Shorten(name));
    return n;
}

bool SameFolder(std::string_view a, std::string_view b) {
    return Normalised(a) == Normalised(b);
}

bool WriteShortcut(IShell &shell, const std::string &target, TSpecialFolder folder,
                   const std::string &linkName, std::string_view iconPng) {
    if (!shell.SpecialFolderPath(folder))
        return false;
    TShellLink link;
    link.Path = target;
    link.Name = linkName;
    link.Description = kShortcutDescription;
    link.IconFile = shell.ProgramIconFile(iconPng);
    shell.SaveLink(folder, linkName, link);
    return true;
}

void MakeShortcuts(IShell &shell, std::string_view iconPng) {
    const std::string program = shell.ModuleFileName();
    if (program.empty())
        return;
    const TShortcutNames names = ShortcutNames(program);
    // A program kept in the desktop folder already shows there.
    const auto desktop = shell.SpecialFolderPath(TSpecialFolder::Desktop);
    if (desktop && SameFolder(names.ProgramFolder, *desktop))
        return;
    // A desktop and a menu entry are what players here look for; nothing starts by itself.
    WriteShortcut(shell, program, TSpecialFolder::Desktop, names.LinkName, iconPng);
    WriteShortcut(shell, program, TSpecialFolder::Programs, names.LinkName, iconPng);
}

#include "launcher/Shortcuts.h"

#include <cstdint>
#include <vector>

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

char FoldedAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The folder path in one spelling per folder: the parts between separators without empty and
// "." parts, a ".." taking away the name before it, a rooted path's leading ".." dropped, no
// trailing separator. On Windows the drive and every letter are upper-cased and the separator
// is a backslash.
std::string Normalised(std::string_view folder, TPathStyle style) {
    if (folder.empty())
        return {};
    const bool windows = style == TPathStyle::Windows;
    const char separator = windows ? '\\' : '/';
    const auto isSeparator = [&](char c) { return c == '/' || (windows && c == '\\'); };
    std::string prefix;
    std::size_t i = 0;
    if (windows && folder.size() >= 2 && folder[1] == ':' &&
        ((folder[0] >= 'a' && folder[0] <= 'z') || (folder[0] >= 'A' && folder[0] <= 'Z'))) {
        prefix = {FoldedAscii(folder[0]), ':'};
        i = 2;
    }
    const bool rooted = i < folder.size() && isSeparator(folder[i]);
    std::vector<std::string_view> parts;
    while (i < folder.size()) {
        while (i < folder.size() && isSeparator(folder[i]))
            ++i;
        std::size_t end = i;
        while (end < folder.size() && !isSeparator(folder[end]))
            ++end;
        const std::string_view part = folder.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    std::string s = prefix;
    if (rooted)
        s += separator;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k)
            s += separator;
        s += parts[k];
    }
    if (s.empty())
        s = ".";
    if (windows)
        for (char &c : s)
            c = FoldedAscii(c);
    return s;
}

} // namespace

TShortcutNames ShortcutNames(std::string_view programPath, TPathStyle style) {
    TShortcutNames n;
    const bool windows = style == TPathStyle::Windows;
    const std::size_t slash = programPath.find_last_of(windows ? "\\/" : "/");
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    if (slash == std::string_view::npos)
        n.ProgramFolder = "";
    else if (slash == 0 || (windows && slash == 2 && programPath[1] == ':'))
        n.ProgramFolder = std::string(programPath.substr(0, slash + 1)); // a root keeps its slash
    else
        n.ProgramFolder = std::string(programPath.substr(0, slash));
    // "Launcher.exe" loses ".exe"; a name without such an extension, the usual case here,
    // keeps every character, and a name that is nothing but an extension is kept whole.
    if (name.size() > 4 && name[name.size() - 4] == '.' &&
        name.substr(name.size() - 3).find('.') == std::string_view::npos)
        name.remove_suffix(4);
    n.LinkName = std::string(Shorten(name));
    return n;
}

bool SameFolder(std::string_view a, std::string_view b, TPathStyle style) {
    return Normalised(a, style) == Normalised(b, style);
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

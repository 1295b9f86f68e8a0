#include "platform/linux/DesktopEntry.h"

#include <cstdint>

namespace {

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = std::uint8_t(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so one cut off by the end is refused
        // before the loop reads past it: E2 82 alone has size 2 and extra 2.
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = std::uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs this many extra bytes. C0 80 decodes to 0 with extra
        // 1, below 0x80, so it is refused as overlong.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

bool HasControlCharacter(std::string_view s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
    // control characters. A newline must be refused because it would end the value and start
    // another line of the entry.
    for (char ch : s)
        if (std::uint8_t(ch) < 0x20 || ch == 0x7F)
            return true;
    return false;
}

} // namespace

std::string QuoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char ch : argument) {
        switch (ch) {
        case '"':
        case '`':
        case '$':
        case '\\':
            out += '\\';
            out += ch;
            break;
        case '%':
            out += "%%";
            break;
        default:
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::optional<std::string> EscapeDesktopValue(std::string_view value) {
    if (!IsUtf8(value) || HasControlCharacter(value))
        return std::nullopt;
    std::string out;
    // Two leading spaces come out as \s and one plain space, since a reader stops dropping spaces
    // at the backslash.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\')
            out += "\\\\";
        else if (i == 0 && value[i] == ' ')
            out += "\\s"; // a reader drops the spaces in front of a value
        else
            out += value[i];
    }
    return out;
}

std::optional<std::string> DesktopEntryText(const TShellLink &link, bool withTryExec) {
    // The general escapes are undone before the Exec quoting, so they are applied after it.
    auto exec = EscapeDesktopValue(QuoteExecArgument(link.Path));
    // TryExec is a plain path: no quoting and no field codes.
    auto tryExec = EscapeDesktopValue(link.Path);
    auto name = EscapeDesktopValue(link.Name);
    auto comment = EscapeDesktopValue(link.Description);
    auto icon = EscapeDesktopValue(link.IconFile);
    if (link.Path.empty() || !exec || !tryExec || !name || !comment || !icon)
        return std::nullopt;
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n";
    text += "Name=" + *name + "\n";
    if (!comment->empty())
        text += "Comment=" + *comment + "\n";
    text += "Exec=" + *exec + "\n";
    if (withTryExec)
        text += "TryExec=" + *tryExec + "\n";
    if (!icon->empty())
        text += "Icon=" + *icon + "\n";
    text += "Terminal=false\n"
            "Categories=Game;\n";
    return text;
}

std::string DesktopFolderFromUserDirs(std::string_view text, std::string_view home) {
    return UserFolderFromUserDirs(text, "XDG_DESKTOP_DIR", home, "Desktop");
}

std::string UserFolderFromUserDirs(std::string_view text, std::string_view kKey,
                                   std::string_view home, std::string_view fallbackName) {
    std::string found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;

        auto skipBlank = [&line] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
        };
        skipBlank();
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        skipBlank();
        if (line.empty() || line.front() != '=')
            continue;
        line.remove_prefix(1);
        skipBlank();
        if (line.empty() || line.front() != '"')
            continue;
        line.remove_prefix(1);

        // The value is a shell double-quoted word: \", \\, \$ and \` stand for the character.
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char ch = line[i];
            if (ch == '\\' && i + 1 < line.size() &&
                std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
                value += line[++i];
            } else if (ch == '"') {
                closed = true;
                break;
            } else {
                value += ch;
            }
        }
        if (!closed)
            continue;
        std::string path;
        constexpr std::string_view kHome = "$HOME";
        if (value.compare(0, kHome.size(), kHome) == 0 &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            path = std::string(home) + value.substr(kHome.size());
        } else if (!value.empty() && value.front() == '/') {
            path = value;
        } else {
            continue; // only absolute or home-relative paths are allowed
        }
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        found = path; // the last valid line wins, as in other readers
    }
    if (found.empty()) {
        found = std::string(home);
        while (found.size() > 1 && found.back() == '/')
            found.pop_back();
        found += "/";
        found += fallbackName;
    }
    return found;
}

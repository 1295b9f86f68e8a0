// The desktop entry carries the program's path and the shortcut's texts (a channel's name,
// the install folder the player chose), and the user-dirs file is the desktop's. Fields: an
// argument, a value, user-dirs text, a home folder.

#include "FuzzCheck.h"

#include "platform/linux/DesktopEntry.h"

namespace {

// An Exec argument read back as the desktop does: double quotes, a backslash before ", `, $
// or \, and %% for a percent sign. False when the text is not one quoted argument.
bool ReadExecArgument(std::string_view quoted, std::string &out) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    quoted = quoted.substr(1, quoted.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"' || c == '`' || c == '$')
            return false;
        if (c == '\\' || c == '%') {
            if (++i == quoted.size())
                return false;
            const char next = quoted[i];
            if (c == '%' ? next != '%'
                         : std::string_view("\"`$\\").find(next) == std::string_view::npos)
                return false;
            out += next;
            continue;
        }
        out += c;
    }
    return true;
}

// A value read back as a desktop-entry file's reader does: \s, \n, \t, \r and \\.
bool ReadDesktopValue(std::string_view stored, std::string &out) {
    out.clear();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == stored.size())
            return false;
        switch (stored[i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool HasControlCharacter(std::string_view s) {
    for (const char ch : s)
        if (static_cast<std::uint8_t>(ch) < 0x20 || ch == 0x7F)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<std::string> f = fuzz::Fields(fuzz::Bytes(data, size), 4);

    // The desktop hands the program exactly the argument quoted.
    std::string back;
    const std::string quoted = QuoteExecArgument(f[0]);
    FUZZ_CHECK(ReadExecArgument(quoted, back));
    FUZZ_CHECK(back == f[0]);

    // A value is stored only when it can be read back whole, on its one line, by a reader
    // that drops the spaces in front of it.
    const std::optional<std::string> stored = EscapeDesktopValue(f[1]);
    FUZZ_CHECK(stored.has_value() == (fuzz::IsUtf8(f[1]) && !HasControlCharacter(f[1])));
    if (stored) {
        FUZZ_CHECK(stored->find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(!stored->starts_with(' ') && !stored->starts_with('\t'));
        FUZZ_CHECK(ReadDesktopValue(*stored, back));
        FUZZ_CHECK(back == f[1]);
    }

    // The whole entry: one key per line, the Exec line giving back the path.
    TShellLink link;
    link.Path = f[0];
    link.Name = f[1];
    link.Description = f[2];
    link.IconFile = f[3];
    if (const std::optional<std::string> entry = DesktopEntryText(link)) {
        FUZZ_CHECK(entry->starts_with("[Desktop Entry]\n"));
        const std::size_t exec = entry->find("\nExec=");
        FUZZ_CHECK(exec != std::string::npos);
        const std::size_t end = entry->find('\n', exec + 1);
        std::string value;
        FUZZ_CHECK(ReadDesktopValue(entry->substr(exec + 6, end - exec - 6), value));
        FUZZ_CHECK(ReadExecArgument(value, back));
        FUZZ_CHECK(back == f[0]);
    }

    // The desktop folder is a path, never empty, never a line of its own text.
    const std::string desktop = DesktopFolderFromUserDirs(f[2], f[3]);
    FUZZ_CHECK(!desktop.empty());
    FUZZ_CHECK(desktop.find('\n') == std::string::npos || f[3].find('\n') != std::string::npos);
    return 0;
}

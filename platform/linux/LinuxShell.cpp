#include "platform/linux/LinuxShell.h"

#include "platform/linux/DesktopEntry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadSmallFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The path with symbolic links resolved as far as it exists, so that folders compare by
// what they are rather than by how they are reached.
std::string Resolved(const std::string &path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

// A regular file (not a link to one) with exactly these contents and permissions.
bool AlreadyWritten(const std::string &path, std::string_view contents, mode_t mode) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != mode ||
        st.st_uid != geteuid())
        return false;
    return ReadSmallFile(path) == std::string(contents);
}

bool IsDirectory(const std::string &path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An installed menu entry of this name in one of the system's data folders (the package's
// own), other than the user's menu folder itself should the list name that too.
bool InstalledMenuEntry(const std::string &userMenu, const std::string &fileName) {
    for (const std::string &dir : XdgDataDirs()) {
        const std::string menu = Resolved(dir + "/applications");
        std::error_code ec;
        if (menu != userMenu && fs::is_regular_file(menu + "/" + fileName, ec))
            return true;
    }
    return false;
}

} // namespace

std::string HomeFolder() {
    if (const char *h = std::getenv("HOME"); h && h[0] == '/')
        return h;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

std::string XdgBaseFolder(const char *variable, std::string_view homeRelativeFallback) {
    if (const char *v = std::getenv(variable); v && v[0] == '/')
        return v;
    std::string home = HomeFolder();
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home + "/" + std::string(homeRelativeFallback);
}

bool WriteFileReplacing(const std::string &path, std::string_view contents, mode_t mode) {
    const std::string folder = fs::path(path).parent_path().string();
    // A hidden name no desktop lists, short enough for any folder.
    std::string temp = (folder.empty() ? std::string(".") : folder) + "/.tarvessa-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    // No fsync: the rename alone keeps a crash from leaving half a file, and what a power cut
    // might lose is written again at the next start. Flushing would stall the GUI thread for
    // as long as a busy disk takes.
    ok = ok && fchmod(fd, mode) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

std::vector<std::string> XdgDataDirs() {
    const char *v = std::getenv("XDG_DATA_DIRS");
    const std::string list = v && v[0] ? v : "/usr/local/share/:/usr/share/";
    std::vector<std::string> dirs;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(':', pos);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(pos, end - pos);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        // Relative entries are invalid and ignored, as every reader of the list does.
        if (!dir.empty() && dir.front() == '/')
            dirs.push_back(dir);
        pos = end + 1;
    }
    return dirs;
}

std::string TLinuxShell::ModuleFileName() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // A program file replaced or removed since it started reads as "... (deleted)": there is
    // no file left that a shortcut could start.
    if (ec || !fs::is_regular_file(p, ec))
        return {};
    return p.string();
}

std::optional<std::string> TLinuxShell::SpecialFolderPath(TSpecialFolder folder) {
    switch (folder) {
    case TSpecialFolder::Desktop: {
        const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
        const std::string text = ReadSmallFile(config + "/user-dirs.dirs").value_or("");
        return Resolved(DesktopFolderFromUserDirs(text, HomeFolder()));
    }
    case TSpecialFolder::Programs:
        return Resolved(XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/applications");
    case TSpecialFolder::Pictures: {
        const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
        const std::string text = ReadSmallFile(config + "/user-dirs.dirs").value_or("");
        return Resolved(UserFolderFromUserDirs(text, "XDG_PICTURES_DIR", HomeFolder(), "Pictures"));
    }
    }
    return std::nullopt;
}

bool TLinuxShell::SaveLink(TSpecialFolder folder, const std::string &linkName,
                           const TShellLink &link) {
    if (linkName.empty() || linkName.find('/') != std::string::npos || linkName == "." ||
        linkName == "..")
        return false;
    const auto dir = SpecialFolderPath(folder);
    if (!dir)
        return false;
    const std::string file = *dir + "/" + linkName + ".desktop";
    if (folder == TSpecialFolder::Programs && InstalledMenuEntry(*dir, linkName + ".desktop")) {
        // The installed package's entry is already in the menu, with its own name, keywords and
        // start-up notes. An entry of the same name in the user's folder would hide it, so
        // none is written, and one that an earlier start wrote (exactly as the program writes
        // them, with or without TryExec) goes; one the player has changed stays.
        const auto current = ReadSmallFile(file);
        const auto ours = DesktopEntryText(link);
        const auto older = DesktopEntryText(link, false);
        if (current && ((ours && *current == *ours) || (older && *current == *older)))
            unlink(file.c_str());
        return true;
    }
    if (folder == TSpecialFolder::Programs && !IsDirectory(*dir)) {
        // The menu folder is a standard one that a fresh account may not have yet. The desktop
        // folder is never made: a desktop without one shows no icons anyway.
        std::error_code ec;
        fs::create_directories(*dir, ec);
        ::chmod(dir->c_str(), 0700);
    }
    if (!IsDirectory(*dir))
        return false;
    const auto text = DesktopEntryText(link);
    if (!text)
        return false;
    // Desktops start a launcher from the desktop folder only when it is executable.
    const bool onDesktop = folder == TSpecialFolder::Desktop;
    const mode_t mode = onDesktop ? 0755 : 0644;
    // An entry that is already exactly right stays as it is: the desktop would only be told
    // about a change that is none.
    if (!AlreadyWritten(file, *text, mode) && !WriteFileReplacing(file, *text, mode))
        return false;
    if (onDesktop)
        MarkTrusted(file, *text);
    return true;
}

std::string TLinuxShell::ChannelDataFolder(int) {
    // The folder is the channel's already: each channel's build names its own.
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/" + FDataFolderName;
}

std::string TLinuxShell::ProgramIconFile(std::string_view png) {
    if (png.empty())
        return {};
    const std::string dir = XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/" + FDataFolderName;
    std::string file = dir + "/icon.png";
    // Private like everything else in the player's data folder; the desktop reads it as the
    // player.
    if (AlreadyWritten(file, png, 0600))
        return file;
    std::error_code ec;
    if (!IsDirectory(dir)) {
        fs::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    return WriteFileReplacing(file, png, 0600) ? file : std::string();
}

// The system-dependent file calls of platform/OsFiles.h and platform/HomeFolder.h on Linux.
// Compiled into the platform core, which needs nothing else from this folder.

#include "platform/HomeFolder.h"
#include "platform/OsFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::filesystem::path UserHomeFolder() {
    // HOME wins, as for every desktop program; the account's entry is the fallback.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::filesystem::path RoamingDataFolder() {
    return {};
}

bool IsLink(const std::filesystem::path &path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

bool RemoveLink(const std::filesystem::path &path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

std::string ProbeFolderTakesData(const std::string &folder) {
    std::string probe = folder + "/.write-check-XXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return std::strerror(errno);
    // A few pages, synced: a file system with room for a name but not for data fails here.
    static const char block[16384] = {};
    int err = 0;
    if (write(fd, block, sizeof block) != ssize_t(sizeof block) || fsync(fd) != 0)
        err = errno ? errno : ENOSPC;
    close(fd);
    unlink(probe.c_str());
    return err ? std::strerror(err) : std::string();
}

TPathStyle HostPathStyle() {
    return TPathStyle::Posix;
}

namespace {
// The session's mask, kept for the programs started for the player; -1 until it is changed.
mode_t gSessionMask = mode_t(-1);
} // namespace

void KeepNewFilesPrivate() {
    const mode_t was = umask(077);
    if (gSessionMask == mode_t(-1))
        gSessionMask = was;
}

void RestoreSessionFileMask() {
    if (gSessionMask != mode_t(-1))
        umask(gSessionMask);
}

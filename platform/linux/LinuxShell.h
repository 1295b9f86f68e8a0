#pragma once
// The desktop shell on Linux, by the freedesktop conventions (no toolkit).
//
// Implements: the program file from /proc/self/exe; the desktop folder from the user-dirs
// configuration (~/Desktop by default) and the applications folder under the XDG data home;
// shortcuts as desktop entries, each written to a temporary file in its folder and renamed
// over the old one (one that is already exactly right is left alone), the desktop's copy
// executable; no menu entry where an installed one of the same name is in the system's data
// folders (XDG_DATA_DIRS), since the user's would hide it; the program's icon as a PNG in its
// own data folder; the pictures folder from the user-dirs configuration (~/Pictures by
// default); the channel's data folder.
// Does not yet: mark a desktop launcher trusted (a subclass with GIO does), localised names.

#include "platform/Shell.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class TLinuxShell : public IShell {
public:
    // dataFolderName: the program's own folder under the XDG data home.
    explicit TLinuxShell(std::string dataFolderName) : FDataFolderName(std::move(dataFolderName)) {}

    std::string ModuleFileName() override;
    std::optional<std::string> SpecialFolderPath(TSpecialFolder folder) override;
    bool SaveLink(TSpecialFolder folder, const std::string &linkName,
                  const TShellLink &link) override;
    std::string ProgramIconFile(std::string_view png) override;
    std::string ChannelDataFolder(int channel) override;

protected:
    // Tells the desktop that the launcher the program has just written into the desktop folder
    // may be started. Nothing here; failures are for the desktop to shrug off.
    virtual void MarkTrusted(const std::string & /*path*/, std::string_view /*contents*/) {}

private:
    std::string FDataFolderName;
};

// The user's home folder ($HOME, or the password database's when that is not absolute).
std::string HomeFolder();
// An XDG base folder: the variable's value when it is an absolute path, else home + fallback.
std::string XdgBaseFolder(const char *variable, std::string_view homeRelativeFallback);
// The system's data folders in order ($XDG_DATA_DIRS, absolute entries only, without trailing
// slashes; /usr/local/share and /usr/share when it is unset or empty).
std::vector<std::string> XdgDataDirs();

// Replaces the file at path with contents in one step: written to a temporary file in the
// same folder, then renamed over it, so that no reader ever sees half of it.
// False (and no temporary file left) when any step fails.
bool WriteFileReplacing(const std::string &path, std::string_view contents, mode_t mode);

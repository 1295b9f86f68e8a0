#pragma once
// The desktop shell: where the running program lives, the user's special folders, and
// shortcuts to a program put into them.

#include <optional>
#include <string>
#include <string_view>

enum class TSpecialFolder {
    Desktop,  // the user's desktop folder
    Programs, // the folder the desktop's application menu is built from
    Pictures, // the user's pictures folder
};

// A shortcut that starts a program with nothing else on its command line.
struct TShellLink {
    std::string Path;        // the program file
    std::string Name;        // what the desktop shows under the shortcut
    std::string Description; // the shortcut's tooltip
    std::string IconFile;    // a picture file; empty for the desktop's default
};

class IShell {
public:
    virtual ~IShell() = default;
    // Full path of the running program file; empty when it cannot be told.
    virtual std::string ModuleFileName() = 0;
    // The folder's path, whether or not it exists (it is never created here); nothing when
    // the folder cannot be resolved.
    virtual std::optional<std::string> SpecialFolderPath(TSpecialFolder folder) = 0;
    // Writes the shortcut named linkName into the folder, replacing one of that name; a
    // shortcut is either written whole or not at all. False when it could not be written.
    virtual bool SaveLink(TSpecialFolder folder, const std::string &linkName,
                          const TShellLink &link) = 0;
    // A picture file holding the program's icon, given as PNG bytes, kept in the program's
    // own data folder; empty when it cannot be written.
    virtual std::string ProgramIconFile(std::string_view png) = 0;
    // The channel's own data folder, where the program keeps what the player chose (whether
    // or not it exists yet); empty where the system has none to offer.
    virtual std::string ChannelDataFolder(int channel) {
        (void)channel;
        return {};
    }
    // Opens a folder in the desktop's file manager, as the player would from the desktop.
    virtual void OpenFolder(const std::string &folder) { (void)folder; }
};

// The installed service; null when none is installed.
IShell *Shell();
void SetShell(IShell *shell);

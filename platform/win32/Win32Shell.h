#pragma once
// The desktop shell on Windows.
//
// Implements: the program file from GetModuleFileNameW; the desktop and the Start menu's
// programs folder from SHGetKnownFolderPath; shortcuts as .lnk files written through
// IShellLinkW and IPersistFile to a temporary name in their folder and moved over the old one,
// so a shortcut is whole or absent; link names that Windows would change or refuse (path
// characters, reserved device names, a trailing dot or space) are refused. The program's icon
// is the one in its own file, so no picture file is written for it.
// Does not yet: pin to the taskbar, localised names.

#include "platform/Shell.h"

class TWin32Shell final : public IShell {
public:
    std::string ModuleFileName() override;
    std::optional<std::string> SpecialFolderPath(TSpecialFolder folder) override;
    bool SaveLink(TSpecialFolder folder, const std::string &linkName,
                  const TShellLink &link) override;
    std::string ProgramIconFile(std::string_view png) override;
    // <local application data>\Tarvessa\ch<N>, beside the engine's own folder there.
    std::string ChannelDataFolder(int channel) override;
    void OpenFolder(const std::string &folder) override;
};

// Whether Windows keeps a file of this name exactly as written (UTF-8): not empty, no path or
// wildcard characters, no control characters, no trailing dot or space, no device name.
bool IsSafeWindowsFileName(std::string_view name);

// The target of a .lnk file, read back through IShellLinkW; empty when it cannot be read.
std::string ReadLinkTarget(const std::string &linkFile);

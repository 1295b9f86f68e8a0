#pragma once
// The shell's system calls in plain UTF-8 types. COM's shell headers declare a class named
// Shell, which the platform's Shell() would collide with, so the shell service reaches them
// only through these.

#include <optional>
#include <string>

// The running program's file; empty when it cannot be told.
std::string ModulePath();

// The desktop folder, or the Start menu's programs folder; nothing when it cannot be resolved.
std::optional<std::string> DesktopFolderPath();
std::optional<std::string> ProgramsFolderPath();
// The user's Downloads folder; nothing when it cannot be resolved.
std::optional<std::string> DownloadsFolderPath();
std::optional<std::string> PicturesFolderPath();
std::optional<std::string> LocalAppDataFolderPath();
// Opens the folder with Explorer (the shell's own verb for it).
void OpenFolderInExplorer(const std::string &folder);

bool IsFolder(const std::string &path);
bool MakeFolders(const std::string &path);

// Writes a .lnk file through IShellLinkW and IPersistFile, starting target in its own folder.
// False (and possibly a partial file left at file) on any failure.
bool WriteShellLinkFile(const std::string &file, const std::string &target,
                        const std::string &description, const std::string &iconFile);

// Moves from over to, replacing what is there, in one step; false on failure.
bool MoveReplacing(const std::string &from, const std::string &to);
void DeleteFileQuietly(const std::string &path);

// The target of a .lnk file, read back through IShellLinkW; empty when it cannot be read.
std::string ReadShellLinkTarget(const std::string &linkFile);

// The system-dependent file calls of platform/OsFiles.h and platform/HomeFolder.h on Windows.
// Compiled into the platform core, which needs nothing else from this folder.

#include "Win32Text.h" // beside this file: it is built into the platform core
#include "platform/HomeFolder.h"
#include "platform/OsFiles.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <system_error>

namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        result = path;
    CoTaskMemFree(path);
    return result;
}

std::string SystemMessage(DWORD error) {
    return std::system_category().message(int(error));
}

} // namespace

std::filesystem::path UserHomeFolder() {
    return KnownFolder(FOLDERID_Profile);
}

std::filesystem::path RoamingDataFolder() {
    return KnownFolder(FOLDERID_RoamingAppData);
}

bool IsLink(const std::filesystem::path &path) {
    // Symbolic links and junctions are both reparse points; the attributes are those of the
    // name itself, never of what it leads to.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveLink(const std::filesystem::path &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A link to a folder (and every junction) is a folder entry: removing it as a folder takes
    // the link away and leaves the folder it names as it was.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RemoveDirectoryW(path.c_str()) != 0;
    return DeleteFileW(path.c_str()) != 0;
}

std::string ProbeFolderTakesData(const std::string &folder) {
    const std::wstring wideFolder = Widen(folder);
    wchar_t probe[MAX_PATH + 1] = {};
    if (wideFolder.size() >= MAX_PATH - 14 ||
        !GetTempFileNameW(wideFolder.c_str(), L"twc", 0, probe))
        return SystemMessage(GetLastError());
    // A few pages, flushed: a disk with room for a name but not for data fails here.
    HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD error = 0;
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        static const char block[16384] = {};
        DWORD written = 0;
        if (!WriteFile(file, block, sizeof block, &written, nullptr) || written != sizeof block ||
            !FlushFileBuffers(file))
            error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
        CloseHandle(file);
    }
    DeleteFileW(probe);
    return error ? SystemMessage(error) : std::string();
}

TPathStyle HostPathStyle() {
    return TPathStyle::Windows;
}

void KeepNewFilesPrivate() {}

void RestoreSessionFileMask() {}

/*
 * Puts system calls for folders, files and .lnk shortcuts behind UTF-8 strings, widening on the
 * way in and narrowing on the way out. The folder lookups go through one helper that gives no
 * value on failure, and the two .lnk functions hold a COM scope around all their interface
 * pointers. Failure comes back as false, an empty string or no value, while opening a folder and
 * deleting a file report nothing.
 */
#include "platform/win32/ShellCalls.h"

#include "platform/win32/ComSupport.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <filesystem>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// COM for the calls of one function: initialised here unless the thread already has it (in
// whatever apartment), and undone only when this initialised it.
class TComScope {
public:
    TComScope() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComScope() {
        // S_FALSE, the answer for a thread already in this mode, is a success too and also has to
        // be balanced by CoUninitialize.
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    // RPC_E_CHANGED_MODE means the thread runs COM in the other kind of apartment, so calls work
    // although this scope has nothing to undo.
    bool Usable() const { return SUCCEEDED(FResult) || FResult == RPC_E_CHANGED_MODE; }

private:
    HRESULT FResult;
};

std::optional<std::string> KnownFolderPath(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::optional<std::string> result;
    // KF_FLAG_DONT_VERIFY gives the path without checking that the folder exists.
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        result = Narrow(path);
    // The buffer has to be freed whether or not the lookup succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return result;
}

} // namespace

std::string ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit makes the call return the buffer's size, so only a smaller
        // count is a whole path: with 260 characters, 259 is accepted, while 260 leads to another
        // try with 520.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        // Cut short: the path is longer than the buffer.
        path.resize(path.size() * 2);
    }
}

std::optional<std::string> DesktopFolderPath() {
    return KnownFolderPath(FOLDERID_Desktop);
}

std::optional<std::string> ProgramsFolderPath() {
    return KnownFolderPath(FOLDERID_Programs);
}

std::optional<std::string> PicturesFolderPath() {
    return KnownFolderPath(FOLDERID_Pictures);
}

std::optional<std::string> LocalAppDataFolderPath() {
    return KnownFolderPath(FOLDERID_LocalAppData);
}

void OpenFolderInExplorer(const std::string &folder) {
    ShellExecuteW(nullptr, L"open", Widen(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::string> DownloadsFolderPath() {
    return KnownFolderPath(FOLDERID_Downloads);
}

bool IsFolder(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolders(const std::string &path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(Widen(path)), ec);
    // The error code decides, not the return value, because create_directories returns false for
    // folders that are already there, which is a success here.
    return !ec;
}

bool WriteShellLinkFile(const std::string &file, const std::string &target,
                        const std::string &description, const std::string &iconFile) {
    // Declared before the interface pointers, so that they are released before COM may be closed.
    TComScope com;
    if (!com.Usable())
        return false;
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(link.GetAddressOf()))))
        return false;
    // The program finds its files from its own path, not the working folder, so the link
    // names none; it shows the window as the program itself chooses (SW_SHOW).
    if (FAILED(link->SetPath(Widen(target).c_str())) || FAILED(link->SetShowCmd(SW_SHOW)) ||
        FAILED(link->SetDescription(Widen(description).c_str())))
        return false;
    // Index 0 takes the file's first icon; with an empty iconFile the link names no icon of its
    // own.
    if (!iconFile.empty() && FAILED(link->SetIconLocation(Widen(iconFile).c_str(), 0)))
        return false;
    TComPtr<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile,
                                    reinterpret_cast<void **>(persist.GetAddressOf()))))
        return false;
    return SUCCEEDED(persist->Save(Widen(file).c_str(), TRUE));
}

bool MoveReplacing(const std::string &from, const std::string &to) {
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into
    // a copy and a delete.
    return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void DeleteFileQuietly(const std::string &path) {
    DeleteFileW(Widen(path).c_str());
}

std::string ReadShellLinkTarget(const std::string &linkFile) {
    TComScope com;
    if (!com.Usable())
        return {};
    TComPtr<IShellLinkW> link;
    TComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(link.GetAddressOf()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile,
                                    reinterpret_cast<void **>(persist.GetAddressOf()))) ||
        FAILED(persist->Load(Widen(linkFile).c_str(), STGM_READ)))
        return {};
    // Zeroed, so a link without a path reads back as empty. SLGP_RAWPATH leaves environment
    // variables in the path unexpanded.
    wchar_t target[MAX_PATH * 4] = {};
    if (FAILED(link->GetPath(target, MAX_PATH * 4, nullptr, SLGP_RAWPATH)))
        return {};
    return Narrow(target);
}

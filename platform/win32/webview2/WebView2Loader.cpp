/*
 * Finds installed WebView2 runtimes in the registry and starts an environment directly from a
 * runtime's engine library. Each registry key with a version becomes a record, after the disk is
 * probed for the folder that holds the engine. Starting is a separate step that takes the folder
 * the caller picked and reports failure as an HRESULT. Nothing is remembered between calls except
 * the engine library, which stays loaded after a successful start.
 */
#include "platform/win32/webview2/WebView2Loader.h"

#include "platform/win32/Win32Text.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace {

// The shape of the engine library's creation export as the open reimplementations of the
// loader call it: whether to reuse a running browser process of the same data folder, the
// runtime's kind (0: an installed, evergreen runtime), the user-data folder, the options
// object (may be null) and the completion handler.
using TCreateEnvironmentInternal = HRESULT(STDMETHODCALLTYPE *)(
    bool checkRunningInstance, int runtimeType, PCWSTR userDataFolder, IUnknown *options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *handler);

constexpr int InstalledRuntime = 0;

// Asks for the size in bytes first, then reads into a buffer of that size. A missing value,
// another registry type or a failed second read all give an empty string.
std::wstring ReadString(HKEY root, const std::wstring &key, const wchar_t *name) {
    DWORD bytes = 0;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
        ERROR_SUCCESS)
        return {};
    // The size counts the terminator: "120" takes 8 bytes, so 4 characters are allocated and this
    // trims them to 3. A leftover null would end up inside the paths built from the value.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        result = path;
    // Runs on failure too; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return result;
}

bool HasEngine(const std::filesystem::path &folder) {
    // The error_code overload makes an unreadable path count as "no engine" instead of throwing.
    std::error_code error;
    return !folder.empty() &&
           std::filesystem::is_regular_file(folder / WebView2EngineLibrary, error);
}

// The version folder of a registration: below `location` (which holds one folder per
// version), `location` itself, or, when the key has no location, the runtime's usual place.
std::filesystem::path VersionFolder(const std::wstring &location, const std::wstring &version) {
    // Order matters, as the first candidate with an engine wins. Location C:\R and version 1.2 try
    // C:\R\1.2, then C:\R, then the usual place.
    std::vector<std::filesystem::path> candidates;
    if (!location.empty()) {
        candidates.push_back(std::filesystem::path(location) / version);
        candidates.push_back(location);
    }
    const auto programs = KnownFolder(FOLDERID_ProgramFilesX86);
    if (!programs.empty())
        candidates.push_back(programs / L"Microsoft" / L"EdgeWebView" / L"Application" / version);
    for (const auto &candidate : candidates)
        if (HasEngine(candidate))
            return candidate;
    // With no engine anywhere, the first guess is still returned, so a folder from here is no
    // proof that the engine exists.
    return candidates.empty() ? std::filesystem::path() : candidates.front();
}

} // namespace

std::vector<TRuntimeRegistration> ReadWebView2Registrations() {
    struct TPlace {
        HKEY root;
        std::wstring key;
        const char *where;
    };
    const TPlace places[] = {
        {HKEY_LOCAL_MACHINE, std::wstring(L"SOFTWARE\\WOW6432Node\\") + WebView2ClientKey,
         "per machine (32-bit view)"},
        {HKEY_LOCAL_MACHINE, std::wstring(L"SOFTWARE\\") + WebView2ClientKey, "per machine"},
        {HKEY_CURRENT_USER, std::wstring(L"Software\\") + WebView2ClientKey, "per user"},
    };
    std::vector<TRuntimeRegistration> found;
    for (const auto &place : places) {
        const std::wstring version = ReadString(place.root, place.key, L"pv");
        if (version.empty())
            continue;
        TRuntimeRegistration registration;
        registration.where = place.where;
        registration.version = Narrow(version);
        registration.folder =
            VersionFolder(ReadString(place.root, place.key, L"location"), version);
        // Checked again because VersionFolder also returns a folder when none of its candidates
        // has the engine.
        registration.engineFound = HasEngine(registration.folder);
        found.push_back(std::move(registration));
    }
    return found;
}

std::filesystem::path LocalAppDataFolder() {
    return KnownFolder(FOLDERID_LocalAppData);
}

HRESULT
StartWebView2Environment(const std::filesystem::path &runtimeFolder,
                         const std::filesystem::path &userDataFolder,
                         ICoreWebView2EnvironmentOptions *options,
                         ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *handler) {
    if (!handler)
        return E_POINTER;
    const std::filesystem::path library = runtimeFolder / WebView2EngineLibrary;
    // The altered search path lets the engine library find the libraries beside it.
    HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return HRESULT_FROM_WIN32(GetLastError());
    const auto create = reinterpret_cast<TCreateEnvironmentInternal>(reinterpret_cast<void *>(
        GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")));
    if (!create) {
        // Saved before FreeLibrary, which may overwrite the thread's last error.
        const DWORD error = GetLastError();
        FreeLibrary(module);
        return HRESULT_FROM_WIN32(error);
    }
    std::error_code ignored;
    // A failure here is not reported on its own; the result of the creation call below decides.
    std::filesystem::create_directories(userDataFolder, ignored);
    const HRESULT result = create(true, InstalledRuntime, userDataFolder.c_str(), options, handler);
    // Unloads only when the start was refused. After a success the handler is still to be called
    // from code in this library.
    if (FAILED(result))
        FreeLibrary(module);
    return result;
}

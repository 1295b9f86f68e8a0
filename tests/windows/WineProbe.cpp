// A small console program the Windows GUI tests run beside the launcher, in the same Wine
// prefix, to make and read the system state the launcher works on:
//
//   tarvessa_wine_probe cache-fill URL...   puts entries into WinINet's URL cache; a URL that
//                                           starts with "Cookie:" becomes a cookie entry
//   tarvessa_wine_probe cache-list          prints the source URL of every cache entry
//   tarvessa_wine_probe desktop-link NAME   prints the target path and show command of the
//                                           desktop's NAME.lnk as the shell reads it back,
//                                           or "none"
//   tarvessa_wine_probe tooltip             prints the text of every tooltip on screen
//
// Output is UTF-8, one item a line. The exit status is 0 unless a step failed.

#include "tests/windows/WineFixture.h"

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring &w) {
    if (w.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::u16string U16(const std::wstring &w) {
    return std::u16string(w.begin(), w.end());
}

int DesktopLink(const std::wstring &name) {
    wchar_t desktop[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)))
        return 2;
    const std::wstring path = std::wstring(desktop) + L"\\" + name + L".lnk";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("none\n");
        return 0;
    }
    CoInitialize(nullptr);
    int status = 3;
    IShellLinkW *link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
                wchar_t target[MAX_PATH] = L"";
                int show = 0;
                link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
                link->GetShowCmd(&show);
                std::printf("target=%s\nshow=%d\n", Utf8(target).c_str(), show);
                status = 0;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return status;
}

// Tooltips of any program on this desktop answer WM_GETTEXT with the tip they show.
BOOL CALLBACK PrintShownTip(HWND window, LPARAM) {
    wchar_t cls[64] = L"";
    GetClassNameW(window, cls, 64);
    if (std::wstring(cls) != L"tooltips_class32" || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[1024] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    std::printf("%s\n", Utf8(text).c_str());
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 2)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"cache-fill") {
        int status = 0;
        for (int i = 2; i < argc; ++i) {
            const std::wstring url = argv[i];
            if (!AddUrlCacheEntry(U16(url), url.rfind(L"Cookie:", 0) == 0))
                status = 1;
        }
        return status;
    }
    if (command == L"cache-list") {
        for (const std::u16string &url : UrlCacheUrls())
            std::printf("%s\n", Utf8(std::wstring(url.begin(), url.end())).c_str());
        return 0;
    }
    if (command == L"tooltip") {
        EnumWindows(PrintShownTip, 0);
        return 0;
    }
    if (command == L"desktop-link" && argc == 3)
        return DesktopLink(argv[2]);
    return 2;
}

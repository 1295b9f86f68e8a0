// The control's emulation mode, a per-user registry value under Internet Explorer's feature
// control, and the program's own file name that the value is kept under.
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

// The key is created when missing and opened only for setting values. The value is named after
// exeName, so each program file name has its own mode, and writing again replaces the old one.
// False means the key could not be opened or the value not written.
bool SetBrowserEmulation(const std::string &exeName, unsigned long mode) {
    HKEY key = nullptr;
    const wchar_t path[] =
        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD value = mode;
    const bool written =
        RegSetValueExW(key, Widen(exeName).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE *>(&value), sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

std::string ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut off and the returned length equals the buffer size, so
        // only a smaller length proves it whole; otherwise the buffer doubles, 260 to 520 and on.
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

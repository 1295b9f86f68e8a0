#include "platform/win32/Win32Instance.h"

#include "platform/Instances.h"
#include "platform/win32/ShellCalls.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kClass[] = L"TarvessaRunningProgram";
constexpr UINT kComeForward = WM_APP + 0x34;

// The name covers the user's local application data, so two users never meet.
std::wstring NameOf(int channel, int account) {
    return Widen(InstanceName(channel, LocalAppDataFolderPath().value_or(""), account));
}

LRESULT CALLBACK InstanceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kComeForward) {
        OtherStartArrived();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool Win32ClaimInstance(int channel, int account) {
    const std::wstring name = NameOf(channel, account);
    // Local\: one per logon session, so a user's fast-switched second session is apart too.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    if (!mutex)
        return true; // no way to tell: better a second program than none
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    // Held: the handle stays open for the program's life.
    WNDCLASSW wc{};
    wc.lpfnWndProc = InstanceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    CreateWindowExW(0, kClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                    nullptr);
    return true;
}

bool Win32TellInstance(int channel, int account) {
    const std::wstring name = NameOf(channel, account);
    // The holder may have taken its name a moment ago and not have its window yet.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, kClass, name.c_str())) {
            DWORD pid = 0;
            GetWindowThreadProcessId(holder, &pid);
            // The system lets a program take the foreground only when the one in front allows.
            AllowSetForegroundWindow(pid);
            return PostMessageW(holder, kComeForward, 0, 0) != 0;
        }
        Sleep(100);
    }
    return false;
}

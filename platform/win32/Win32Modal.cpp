// The modal stack of the Win32 GUI backend: a dialog shown modally disables the program's other
// windows until it ends, innermost last.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32GuiInternal.h"
#include "platform/win32/Win32Text.h"

#include <commctrl.h>
#include <wincodec.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>

namespace w32 {

namespace {

struct TModal {
    HWND Dialog = nullptr;
    HWND Owner = nullptr;
    std::vector<HWND> Disabled;
};
// Innermost last. The loop gives dialog keys to the innermost dialog only.
std::vector<TModal> gModals;

} // namespace

void BeginModal(Handle dialog) {
    TModal m;
    m.Dialog = H(dialog);
    HWND active = GetActiveWindow();
    if (active && active != m.Dialog && IsWindowVisible(active)) {
        m.Owner = active;
        // An owned window stays in front of its owner and goes with it in the task bar.
        SetWindowLongPtrW(m.Dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(active));
    }
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto *mm = reinterpret_cast<TModal *>(lp);
            // The program's forms also while hidden, since one shown while the dialog is up must
            // not take input; the system's own hidden helper windows (input method, OLE) are
            // left alone.
            wchar_t cls[32] = L"";
            GetClassNameW(hwnd, cls, 32);
            const bool form = std::wcscmp(cls, kFormClass) == 0;
            if (hwnd != mm->Dialog && IsWindowEnabled(hwnd) && (form || IsWindowVisible(hwnd)) &&
                !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
                EnableWindow(hwnd, FALSE);
                mm->Disabled.push_back(hwnd);
            }
            return TRUE;
        },
        LPARAM(&m));
    gModals.push_back(std::move(m));
}

void EndModal(Handle dialog) {
    auto it = std::find_if(gModals.begin(), gModals.end(),
                           [&](const TModal &m) { return m.Dialog == H(dialog); });
    if (it == gModals.end())
        return;
    TModal m = std::move(*it);
    gModals.erase(it);
    // Enabled before the dialog goes, so the system hands the activation to the owner rather
    // than to some other program's window.
    for (HWND hwnd : m.Disabled)
        if (IsWindow(hwnd))
            EnableWindow(hwnd, TRUE);
    if (m.Owner && IsWindow(m.Owner)) {
        if (IsWindowVisible(m.Owner) && GetActiveWindow() == m.Dialog)
            SetActiveWindow(m.Owner);
        SetWindowLongPtrW(m.Dialog, GWLP_HWNDPARENT, 0);
    }
}

HWND InnermostModal() {
    return gModals.empty() ? nullptr : gModals.back().Dialog;
}

} // namespace w32

#include "tests/windows/TestWindow.h"

#include <windows.h>

TTestWindow::TTestWindow() {
    HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                               nullptr, nullptr);
    if (!top)
        return;
    FTop = top;
    FInner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, top, nullptr,
                             nullptr, nullptr);
}

TTestWindow::~TTestWindow() {
    if (FTop)
        DestroyWindow(static_cast<HWND>(FTop));
}

// Shown without being activated: under Wine an activated or minimised window is left to the
// window manager, and hiding or destroying it then waits two seconds for one that is not there.
void TTestWindow::Change(TChange change) {
    HWND top = static_cast<HWND>(FTop);
    switch (change) {
    case TChange::Show:
        ShowWindow(top, SW_SHOWNOACTIVATE);
        break;
    case TChange::Hide:
        ShowWindow(top, SW_HIDE);
        break;
    case TChange::Minimise:
        ShowWindow(top, SW_SHOWMINNOACTIVE);
        break;
    case TChange::Restore:
        ShowWindow(top, SW_SHOWNOACTIVATE);
        break;
    case TChange::Move:
        SetWindowPos(top, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
}

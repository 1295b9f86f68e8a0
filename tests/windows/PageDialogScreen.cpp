// The system's side of page-dialog-probe: the window standing for the page's, and the timer
// that reads each box off the screen while it is up.

#include "PageDialogScreen.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A thread timer looks every 100 ms for a visible box of either known class and prints its text,
// owner, keyboard state and child controls. It fires only while this thread dispatches messages,
// in RunLoopUntil or in a box's own modal loop. gReported holds the last box printed, so one that
// stays up is printed once; ForgetBox clears it and BoxWasShown tests it. OpenPageWindow has to
// run first, since it starts the timer and makes the window that owners are compared with.
HWND gPage = nullptr;
HWND gReported = nullptr;

std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    const int n = GetWindowTextW(window, text, 1024);
    // A UTF-16 unit needs at most three UTF-8 bytes, so the text fits. With an empty text n is 0,
    // the conversion returns 0 and the result is empty.
    std::string out(static_cast<std::size_t>(n) * 4 + 1, '\0');
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), int(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(bytes));
    // Line breaks become spaces so that each text stays on one printed line.
    for (char &c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

BOOL CALLBACK ReportChild(HWND child, LPARAM) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    std::printf("  control %ls: %s\n", cls, TextOf(child).c_str());
    return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (IsWindowVisible(window) && (std::wstring(cls) == L"TarvessaPageDialog" ||
                                    std::wstring(cls) == L"TarvessaDownloadProgress")) {
        *reinterpret_cast<HWND *>(found) = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

void CALLBACK ReadScreen(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box || box == gReported)
        return;
    gReported = box;
    std::printf("box: %s\n", TextOf(box).c_str());
    std::printf("  owner: %s\n", GetWindow(box, GW_OWNER) == gPage ? "page window" : "other");
    std::printf("  takes the keyboard from the page: %s\n",
                GetForegroundWindow() == box ? "yes" : "no");
    std::printf("  page window takes input: %s\n", IsWindowEnabled(gPage) ? "yes" : "no");
    EnumChildWindows(box, ReportChild, 0);
    std::fflush(stdout);
}

} // namespace

void *OpenPageWindow() {
    gPage = CreateWindowExW(0, L"STATIC", L"Tarvessa page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                            100, 800, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetTimer(nullptr, 0, 100, ReadScreen);
    return gPage;
}

void ForgetBox() {
    gReported = nullptr;
}

bool BoxWasShown() {
    return gReported != nullptr;
}

void ClosePageWindow() {
    DestroyWindow(gPage);
}

void RunLoopUntil(const std::function<bool()> &done, unsigned milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    MSG m;
    // The limit is tested only between batches of messages, so a handler that runs its own modal
    // loop can hold this past it.
    while (!done() && GetTickCount() < end) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
}

std::string Utf8(const wchar_t *text) {
    char out[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

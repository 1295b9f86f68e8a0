/*
 * Passes the forms' system calls on to the backend set by SetBackend and answers with fixed
 * defaults while there is none. The pointer is only stored, not owned, so the backend must outlive
 * its use here.
 */
#include "platform/Windows.h"

#include "platform/Backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
IBackend *gBackend = nullptr;
}

IBackend *Backend() {
    return gBackend;
}
void SetBackend(IBackend *backend) {
    gBackend = backend;
}

short GetKeyState(int vk) {
    return gBackend ? gBackend->GetKeyState(vk) : 0;
}

bool IsChild(HWND parent, HWND child) {
    // Null and equal handles are settled here, so the backend is asked only about two different
    // windows.
    return gBackend && parent && child && parent != child && gBackend->IsChild(parent, child);
}

DWORD GetTickCount() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so differences between ticks
    // stay meaningful.
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(ms);
}

TRect GetWorkArea() {
    return gBackend ? gBackend->WorkArea() : TRect{0, 0, 1024, 768};
}
TRect GetScreenRect() {
    return gBackend ? gBackend->ScreenRect() : TRect{0, 0, 1024, 768};
}
TPoint GetCursorPos() {
    return gBackend ? gBackend->CursorPos() : TPoint{};
}

void OutputDebugString(const char *text) {
    if (gBackend)
        gBackend->DebugOutput(text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void ReleaseCapture() {}

int IsDialogMessage(HWND hDlg, MSG &msg) {
    return gBackend && hDlg ? gBackend->IsDialogMessage(hDlg, msg) : 0;
}

void Halt(int ExitCode) {
    std::fflush(nullptr);
    std::exit(ExitCode);
}

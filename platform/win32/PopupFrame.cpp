#include "PopupFrame.h"

#include "Win32Text.h"
#include "WindowClass.h"

#include <windows.h>

namespace popupframe {

namespace {

const wchar_t kClass[] = L"TarvessaPopup";
constexpr UINT_PTR kShowTimer = 1;
constexpr DWORD kResizableStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFixedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

HWND H(void *frame) {
    return static_cast<HWND>(frame);
}

ISink *SinkOf(HWND window) {
    return reinterpret_cast<ISink *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_SIZE:
        if (ISink *sink = SinkOf(window))
            sink->Resized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(window, kShowTimer);
            if (ISink *sink = SinkOf(window))
                sink->ShowTimer();
            return 0;
        }
        break;
    case WM_CLOSE:
        if (ISink *sink = SinkOf(window)) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            sink->CloseRequested();
        } else {
            DestroyWindow(window);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Register() {
    static const bool registered = [] {
        WNDCLASSEXW wc = ProgramWindowClass(kClass, FrameProc);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // The program's own icon, where it has one.
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}

} // namespace

void *Create(ISink *sink, int clientWidth, int clientHeight) {
    if (!Register())
        return nullptr;
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, kResizableStyle, FALSE, 0);
    // Not shown yet, so the desktop's place for a new window comes with the size asked.
    return CreateWindowExW(0, kClass, L"", kResizableStyle | WS_CLIPCHILDREN, CW_USEDEFAULT,
                           CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                           nullptr, nullptr, GetModuleHandleW(nullptr), sink);
}

void Destroy(void *frame) {
    if (frame) {
        SetWindowLongPtrW(H(frame), GWLP_USERDATA, 0);
        DestroyWindow(H(frame));
    }
}

void SetTitle(void *frame, const std::string &title) {
    SetWindowTextW(H(frame), Widen(title).c_str());
}

void Show(void *frame) {
    ShowWindow(H(frame), SW_SHOWNORMAL);
    SetForegroundWindow(H(frame));
}

bool Shown(void *frame) {
    return IsWindowVisible(H(frame)) != FALSE;
}

void SetResizable(void *frame, bool resizable) {
    const Box client = ClientBounds(frame);
    const DWORD style = (StyleOf(H(frame)) & ~(kResizableStyle | kFixedStyle)) |
                        (resizable ? kResizableStyle : kFixedStyle);
    SetWindowLongPtrW(H(frame), GWL_STYLE, static_cast<LONG_PTR>(style));
    // The frame's borders changed: keep the page's area where and as large as it was.
    SetClientBounds(frame, client);
}

Box ClientBounds(void *frame) {
    RECT r{};
    GetClientRect(H(frame), &r);
    POINT corner{0, 0};
    ClientToScreen(H(frame), &corner);
    return {corner.x, corner.y, corner.x + r.right, corner.y + r.bottom};
}

Box Insets(void *frame) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, StyleOf(H(frame)), FALSE, 0);
    return {-r.left, -r.top, r.right, r.bottom};
}

void SetClientBounds(void *frame, const Box &client) {
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    AdjustWindowRectEx(&r, StyleOf(H(frame)), FALSE, 0);
    SetWindowPos(H(frame), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PostClose(void *frame) {
    PostMessageW(H(frame), WM_CLOSE, 0, 0);
}

void StartShowTimer(void *frame, unsigned milliseconds) {
    SetTimer(H(frame), kShowTimer, milliseconds, nullptr);
}

} // namespace popupframe

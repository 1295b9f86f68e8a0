// The system's side of the Win32 GUI backend (Win32Gui.h): window classes and procedures,
// native controls and their fonts. Only windows.h here; the platform layer's types stay on the
// other side of Win32Gui.h. The modal stack is in Win32Modal.cpp, backings and text in
// Win32Drawing.cpp, the loop, menus, OLE and system queries in Win32Loop.cpp.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32GuiInternal.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/WindowClass.h"

// First and apart: the other system headers use its types, and a block of its own keeps
// clang-format's include sorting from moving it below them.
#include <windows.h>

#include <commctrl.h>
#include <wincodec.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>

namespace w32 {
namespace {

constexpr wchar_t kPanelClass[] = L"TarvessaPanel";

Sink *SinkOf(HWND hwnd) {
    return reinterpret_cast<Sink *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

Keys KeysOf(WPARAM wp) {
    Keys k;
    k.Shift = wp & MK_SHIFT;
    k.Ctrl = wp & MK_CONTROL;
    k.Alt = GetKeyState(VK_MENU) < 0;
    k.Left = wp & MK_LBUTTON;
    k.Right = wp & MK_RBUTTON;
    k.Middle = wp & MK_MBUTTON;
    return k;
}

bool PointerOf(UINT msg, Pointer &out) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        out = Pointer::LeftDown;
        return true;
    case WM_LBUTTONUP:
        out = Pointer::LeftUp;
        return true;
    case WM_LBUTTONDBLCLK:
        out = Pointer::LeftDouble;
        return true;
    case WM_RBUTTONDOWN:
        out = Pointer::RightDown;
        return true;
    case WM_RBUTTONUP:
        out = Pointer::RightUp;
        return true;
    case WM_RBUTTONDBLCLK:
        out = Pointer::RightDouble;
        return true;
    case WM_MBUTTONDOWN:
        out = Pointer::MiddleDown;
        return true;
    case WM_MBUTTONUP:
        out = Pointer::MiddleUp;
        return true;
    case WM_MBUTTONDBLCLK:
        out = Pointer::MiddleDouble;
        return true;
    case WM_MOUSEMOVE:
        out = Pointer::Move;
        return true;
    default:
        return false;
    }
}

// The procedure of forms and panels: their client area is the control's own surface.
LRESULT CALLBACK SurfaceProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    Sink *sink = SinkOf(hwnd);
    if (!sink)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the backing covers the whole client area
    case WM_GETMINMAXINFO:
        // The form's smallest size holds for resizing by the edges too.
        if (const auto w = reinterpret_cast<INT_PTR>(GetPropW(hwnd, L"TarvessaMinWidth")))
            reinterpret_cast<MINMAXINFO *>(lp)->ptMinTrackSize.x = LONG(w);
        if (const auto h = reinterpret_cast<INT_PTR>(GetPropW(hwnd, L"TarvessaMinHeight")))
            reinterpret_cast<MINMAXINFO *>(lp)->ptMinTrackSize.y = LONG(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        sink->PaintArea(Box{int(ps.rcPaint.left), int(ps.rcPaint.top), int(ps.rcPaint.right),
                            int(ps.rcPaint.bottom)});
        // The sink leaves its backing's DC in the window's property for the copy.
        if (HDC back = static_cast<HDC>(GetPropW(hwnd, L"TarvessaBacking")))
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, back, ps.rcPaint.left, ps.rcPaint.top,
                   SRCCOPY);
        EndPaint(hwnd, &ps);
        sink->Painted();
        return 0;
    }
    case WM_NCHITTEST:
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
            // A dialog frame keeps the system's own answers outside the client area.
            LRESULT own = DefWindowProcW(hwnd, msg, wp, lp);
            if (own != HTCLIENT)
                return own;
            return sink->HitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        }
        break;
    case WM_MOUSELEAVE:
        sink->PointerInput(Pointer::Leave, Keys{}, 0, 0);
        return 0;
    case WM_NCMOUSEMOVE: {
        // Over the skin that drags the window, hints are still shown.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(hwnd, &p);
        sink->Hover(int(p.x), int(p.y));
        RelayToTip(hwnd, int(p.x), int(p.y));
        break;
    }
    case WM_CLOSE:
        sink->Closing();
        return 0;
    case WM_MOVE:
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
            RECT r;
            GetWindowRect(hwnd, &r);
            sink->Moved(r.left, r.top);
        }
        return 0;
    case WM_SIZE:
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && wp != SIZE_MINIMIZED)
            sink->Resized(LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_SETFOCUS:
        sink->FocusIn();
        return 0;
    case WM_COMMAND:
        if (lp)
            if (Sink *child = SinkOf(reinterpret_cast<HWND>(lp)))
                child->Command(HIWORD(wp));
        return 0;
    default: {
        Pointer p;
        if (PointerOf(msg, p)) {
            if (msg == WM_MOUSEMOVE) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&t);
                sink->Hover(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                RelayToTip(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            } else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
                SetCapture(hwnd);
            } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) {
                ReleaseCapture();
            }
            sink->PointerInput(p, KeysOf(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return 0;
        }
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr DWORD kFormStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

// A framed window's bounds give its place on the screen (the frame's top-left corner) and the
// size of its client area; the frame goes round that area.
RECT FramedRect(const Box &b, DWORD style, DWORD ex) {
    RECT r{b.Left, b.Top, b.Right, b.Bottom};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    OffsetRect(&r, b.Left - r.left, b.Top - r.top);
    return r;
}

void RegisterClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = ProgramWindowClass(kFormClass, SurfaceProc);
    wc.style = CS_DBLCLKS;
    // The program's icon is the first in its resources (the .rc gives it id 1).
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    RegisterClassExW(&wc);
    wc.lpszClassName = kPanelClass;
    wc.hIcon = nullptr;
    RegisterClassExW(&wc);
}

} // namespace

Handle CreateWindowOf(Kind kind, Handle parent, const Box &b, Sink *sink) {
    RegisterClasses();
    const wchar_t *cls = kPanelClass;
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    RECT r{b.Left, b.Top, b.Right, b.Bottom};
    switch (kind) {
    case Kind::Form:
        cls = kFormClass;
        style = kFormStyle;
        ex = kFormExStyle;
        break;
    case Kind::DialogForm:
        cls = kFormClass;
        style = kDialogStyle;
        ex = kDialogExStyle;
        r = FramedRect(b, style, ex);
        break;
    case Kind::Panel:
        break;
    case Kind::Edit:
        cls = L"EDIT";
        style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
        ex = WS_EX_CLIENTEDGE;
        break;
    case Kind::Button:
        cls = L"BUTTON";
        style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
        break;
    case Kind::CheckBox:
        cls = L"BUTTON";
        style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    case Kind::ListBox:
        cls = L"LISTBOX";
        style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        ex = WS_EX_CLIENTEDGE;
        break;
    case Kind::Blank:
        break;
    }
    HWND hwnd =
        CreateWindowExW(ex, cls, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        H(parent), nullptr, GetModuleHandleW(nullptr), sink);
    if (hwnd && cls != kFormClass && cls != kPanelClass) {
        // Native controls keep their sink where the parent's WM_COMMAND finds it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(sink));
        SendMessageW(hwnd, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
    if (hwnd && kind == Kind::Blank)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); // nothing drawn, nothing reported
    return hwnd;
}

void DestroyWindowOf(Handle window) {
    if (window && IsWindow(H(window))) {
        RemovePropW(H(window), L"TarvessaBacking");
        RemovePropW(H(window), L"TarvessaMinWidth");
        RemovePropW(H(window), L"TarvessaMinHeight");
        SetWindowLongPtrW(H(window), GWLP_USERDATA, 0);
        DestroyWindow(H(window));
    }
}

void SetBounds(Handle window, const Box &b) {
    RECT r{b.Left, b.Top, b.Right, b.Bottom};
    const DWORD style = GetWindowLongW(H(window), GWL_STYLE);
    if (style & WS_CAPTION)
        r = FramedRect(b, style, GetWindowLongW(H(window), GWL_EXSTYLE));
    SetWindowPos(H(window), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetDialogFrame(Handle window, bool dialog, const Box &b) {
    HWND hwnd = H(window);
    const DWORD style = GetWindowLongW(hwnd, GWL_STYLE);
    if (bool(style & WS_CAPTION) == dialog)
        return;
    const DWORD keep = style & (WS_VISIBLE | WS_DISABLED);
    const DWORD newStyle = (dialog ? kDialogStyle : kFormStyle) | keep;
    const DWORD newEx = dialog ? kDialogExStyle : kFormExStyle;
    SetWindowLongW(hwnd, GWL_STYLE, LONG(newStyle));
    SetWindowLongW(hwnd, GWL_EXSTYLE, LONG(newEx));
    // One move with the new frame, so the client area never takes another size meanwhile.
    const RECT r = dialog ? FramedRect(b, newStyle, newEx) : RECT{b.Left, b.Top, b.Right, b.Bottom};
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetVisible(Handle window, bool visible) {
    const bool top = !(GetWindowLongW(H(window), GWL_STYLE) & WS_CHILD);
    ShowWindow(H(window), visible ? (top ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
}

bool Visible(Handle window) {
    return IsWindowVisible(H(window));
}

void Invalidate(Handle window, const Box &a) {
    RECT r{a.Left, a.Top, a.Right, a.Bottom};
    InvalidateRect(H(window), &r, FALSE);
}

void UpdateNow(Handle window) {
    UpdateWindow(H(window));
}

void Focus(Handle window) {
    SetFocus(H(window));
}

bool HasFocus(Handle window) {
    return GetFocus() == H(window);
}

void Enable(Handle window, bool enabled) {
    EnableWindow(H(window), enabled);
}

void SetText(Handle window, const std::string &text) {
    SetWindowTextW(H(window), Widen(text).c_str());
}

std::string Text(Handle window) {
    std::wstring w(size_t(GetWindowTextLengthW(H(window))) + 1, L'\0');
    w.resize(size_t(GetWindowTextW(H(window), w.data(), int(w.size()))));
    return Narrow(w);
}

// Fonts are made once per face and height and kept for the program's life: the designs use
// a handful.
HFONT FontOf(const std::string &face, int height) {
    static std::map<std::pair<std::string, int>, HFONT> fonts;
    HFONT &f = fonts[{face, height}];
    if (!f) {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = CLEARTYPE_QUALITY;
        const std::wstring w = Widen(face);
        wcsncpy(lf.lfFaceName, w.c_str(), LF_FACESIZE - 1);
        f = CreateFontIndirectW(&lf);
    }
    return f;
}

void SetFont(Handle window, const std::string &face, int height) {
    SendMessageW(H(window), WM_SETFONT, WPARAM(FontOf(face, height)), TRUE);
}

void SetColorKey(Handle window, bool enabled, std::uint32_t key, const std::uint32_t *pixels,
                 int width, int height) {
    HWND hwnd = H(window);
    LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    if (!enabled) {
        SetWindowLongW(hwnd, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
        SetWindowRgn(hwnd, nullptr, TRUE);
        return;
    }
    SetWindowLongW(hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    if (SetLayeredWindowAttributes(hwnd, COLORREF(key), 255, LWA_COLORKEY))
        return;
    // Layering refused: cut the keyed pixels out with a region instead, row by row.
    SetWindowLongW(hwnd, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    if (!pixels)
        return;
    const std::uint32_t keyArgb =
        0xFF000000u | ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && pixels[size_t(y) * width + x] == keyArgb)
                ++x;
            const int start = x;
            while (x < width && pixels[size_t(y) * width + x] != keyArgb)
                ++x;
            if (x > start) {
                HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(all, all, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    SetWindowRgn(hwnd, all, TRUE); // the window owns the region now
}

void Minimize(Handle window) {
    ShowWindow(H(window), SW_MINIMIZE);
}

void BringToFront(Handle window) {
    if (IsIconic(H(window)))
        ShowWindow(H(window), SW_RESTORE);
    SetForegroundWindow(H(window));
}

void SetCheck(Handle window, bool checked) {
    SendMessageW(H(window), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ListAdd(Handle window, const std::string &text) {
    SendMessageW(H(window), LB_ADDSTRING, 0, LPARAM(Widen(text).c_str()));
}

void ListClear(Handle window) {
    SendMessageW(H(window), LB_RESETCONTENT, 0, 0);
}

void ListItemHeight(Handle window, int height) {
    SendMessageW(H(window), LB_SETITEMHEIGHT, 0, height);
}

void BeginDrag(Handle window, std::intptr_t hitTest) {
    // The system's own move and size loops, started the way a press on a frame would.
    ReleaseCapture();
    SendMessageW(H(window), WM_NCLBUTTONDOWN, WPARAM(hitTest), 0);
}

void SetMinSize(Handle window, int width, int height) {
    SetPropW(H(window), L"TarvessaMinWidth", reinterpret_cast<HANDLE>(INT_PTR(width)));
    SetPropW(H(window), L"TarvessaMinHeight", reinterpret_cast<HANDLE>(INT_PTR(height)));
}

void ShowWaitCursor(bool wait) {
    SetCursor(LoadCursorW(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

} // namespace w32

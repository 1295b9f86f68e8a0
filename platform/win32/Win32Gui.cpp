// The system's side of the Win32 GUI backend: window classes and procedures, native controls,
// DIB backings, GDI text, the message loop, WIC decoding and the small system queries. Only
// windows.h here; the platform layer's types stay on the other side of Win32Gui.h.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32Text.h"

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

constexpr wchar_t kFormClass[] = L"TarvessaForm";
constexpr wchar_t kPanelClass[] = L"TarvessaPanel";

HWND H(Handle h) {
    return static_cast<HWND>(h);
}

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
    case WM_LBUTTONDOWN: out = Pointer::LeftDown; return true;
    case WM_LBUTTONUP: out = Pointer::LeftUp; return true;
    case WM_LBUTTONDBLCLK: out = Pointer::LeftDouble; return true;
    case WM_RBUTTONDOWN: out = Pointer::RightDown; return true;
    case WM_RBUTTONUP: out = Pointer::RightUp; return true;
    case WM_RBUTTONDBLCLK: out = Pointer::RightDouble; return true;
    case WM_MBUTTONDOWN: out = Pointer::MiddleDown; return true;
    case WM_MBUTTONUP: out = Pointer::MiddleUp; return true;
    case WM_MBUTTONDBLCLK: out = Pointer::MiddleDouble; return true;
    case WM_MOUSEMOVE: out = Pointer::Move; return true;
    default: return false;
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
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SurfaceProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon is the first in its resources (the .rc gives it id 1).
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    wc.lpszClassName = kFormClass;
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
    HWND hwnd = CreateWindowExW(ex, cls, L"", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, H(parent), nullptr, GetModuleHandleW(nullptr),
                                sink);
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
    const RECT r =
        dialog ? FramedRect(b, newStyle, newEx) : RECT{b.Left, b.Top, b.Right, b.Bottom};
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

namespace {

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

} // namespace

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
    const std::uint32_t keyArgb = 0xFF000000u | ((key & 0xFF) << 16) | (key & 0xFF00) |
                                  ((key >> 16) & 0xFF);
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

bool CreateBacking(Backing &b, int width, int height) {
    DestroyBacking(b);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down, like the bitmap's rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bmp || !dc) {
        if (bmp)
            DeleteObject(bmp);
        if (dc)
            DeleteDC(dc);
        return false;
    }
    b.Old = SelectObject(dc, bmp);
    b.Dc = dc;
    b.Bitmap = bmp;
    b.Pixels = static_cast<std::uint32_t *>(bits);
    b.Width = width;
    b.Height = height;
    return true;
}

void DestroyBacking(Backing &b) {
    if (b.Dc) {
        SelectObject(static_cast<HDC>(b.Dc), static_cast<HGDIOBJ>(b.Old));
        DeleteDC(static_cast<HDC>(b.Dc));
        DeleteObject(static_cast<HGDIOBJ>(b.Bitmap));
    }
    b = Backing{};
}



namespace {

// Breaks text into lines no wider than the width: at spaces where there are any, else
// anywhere.
std::vector<std::wstring> WrapLines(HDC dc, const std::wstring &text, int width) {
    std::vector<std::wstring> lines;
    std::wstring line;
    auto fits = [&](const std::wstring &s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
        return size.cx <= width;
    };
    const bool words = text.find(L' ') != std::wstring::npos;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (words) {
            end = text.find_first_of(L" \n", i);
            if (end == std::wstring::npos)
                end = text.size();
            else if (text[end] == L' ')
                ++end;
        }
        std::wstring piece = text.substr(i, end - i);
        if (!line.empty() && !fits(line + piece)) {
            lines.push_back(line);
            line.clear();
        }
        line += piece;
        i = end;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

void PaintText(Backing &b, int x, int y, const std::string &text, const std::string &face,
               int height, std::uint32_t color, const Box &clip, int wrapWidth, int lineHeight) {
    HDC dc = static_cast<HDC>(b.Dc);
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    SelectObject(dc, FontOf(face, height));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, COLORREF(color));
    const std::wstring w = Widen(text);
    if (wrapWidth <= 0) {
        TextOutW(dc, x, y, w.c_str(), int(w.size()));
    } else {
        int ly = y;
        for (const std::wstring &line : WrapLines(dc, w, wrapWidth)) {
            TextOutW(dc, x, ly, line.c_str(), int(line.size()));
            ly += lineHeight;
        }
    }
    RestoreDC(dc, saved);
    GdiFlush();
    // GDI leaves the alpha byte of the pixels it writes at zero; the backing is opaque.
    for (int row = std::max(0, clip.Top); row < std::min(b.Height, clip.Bottom); ++row)
        for (int col = std::max(0, clip.Left); col < std::min(b.Width, clip.Right); ++col)
            b.Pixels[size_t(row) * b.Width + col] |= 0xFF000000u;
}

int WrappedTextHeight(Backing &b, const std::string &text, const std::string &face, int height,
                      int wrapWidth, int lineHeight) {
    HDC dc = static_cast<HDC>(b.Dc);
    HDC own = dc ? nullptr : CreateCompatibleDC(nullptr);
    HDC use = dc ? dc : own;
    HGDIOBJ old = SelectObject(use, FontOf(face, height));
    const int lines = int(WrapLines(use, Widen(text), wrapWidth).size());
    SelectObject(use, old);
    if (own)
        DeleteDC(own);
    return lines * lineHeight;
}

void Flush() {
    GdiFlush();
}

namespace {

QueuedMessage Queued(const MSG &m) {
    return QueuedMessage{m.hwnd, m.message, m.wParam, m.lParam, m.time, m.pt.x, m.pt.y};
}

void Dispatch(MSG &m, const std::function<bool(QueuedMessage &)> &hook) {
    QueuedMessage q = Queued(m);
    if (hook && hook(q))
        return;
    // The hook may have changed the message, as a hook is allowed to.
    m.hwnd = H(q.Window);
    m.message = q.Message;
    m.wParam = q.WParam;
    m.lParam = q.LParam;
    // Tab and the arrow keys move between a modal dialog's controls, and Enter or Space press
    // its focused button, as in any dialog of the system's.
    if (!gModals.empty() && IsWindowVisible(gModals.back().Dialog) &&
        IsDialogMessageW(gModals.back().Dialog, &m))
        return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

} // namespace

void RunLoop(const std::function<bool(QueuedMessage &)> &hook) {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0)
        Dispatch(m, hook);
}

void QuitLoop() {
    PostQuitMessage(0);
}

void ProcessMessages(const std::function<bool(QueuedMessage &)> &hook) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Keep the request for the loop that waits for it.
            PostQuitMessage(int(m.wParam));
            return;
        }
        Dispatch(m, hook);
    }
}

Box ScreenRect() {
    return Box{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Box WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return Box{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

short KeyState(int vk) {
    return GetKeyState(vk);
}

bool IsChildOf(Handle parent, Handle child) {
    return parent && child && IsChild(H(parent), H(child));
}

void CursorPos(int &x, int &y) {
    POINT p{};
    GetCursorPos(&p);
    x = p.x;
    y = p.y;
}

void DebugText(const std::string &text) {
    OutputDebugStringW(Widen(text).c_str());
}

int AskUser(Handle owner, const std::string &text, const std::string &caption,
            std::uint32_t type) {
    return MessageBoxW(H(owner), Widen(text).c_str(), Widen(caption).c_str(), type);
}

int PopupMenu(const std::vector<std::string> &items, int x, int y, Handle ownerWindow) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i)
        AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), Widen(items[i]).c_str());
    // The menu needs a foreground window of this program to close when clicked elsewhere.
    HWND owner = H(ownerWindow);
    if (!owner)
        owner = GetActiveWindow();
    if (!owner)
        owner = GetForegroundWindow();
    if (owner)
        SetForegroundWindow(owner);
    const int chosen = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN |
                                                    TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                          x, y, 0, owner, nullptr));
    // A menu opened from the tray closes properly only once its owner has had a message.
    if (ownerWindow)
        PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen - 1;
}

bool StartOle() {
    // OleInitialize also starts COM for the thread; S_FALSE says it already was.
    return SUCCEEDED(OleInitialize(nullptr));
}

bool DecodePng(const void *data, std::size_t size, int &width, int &height,
               std::vector<std::uint32_t> &pixels) {
    // COM is started once for the thread; a second start only counts up.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IWICImagingFactory *factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return false;
    bool ok = false;
    IWICStream *stream = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICFormatConverter *conv = nullptr;
    if (SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(
            static_cast<BYTE *>(const_cast<void *>(data)), DWORD(size))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(factory->CreateFormatConverter(&conv)) &&
        // Premultiplied BGRA is 0xAARRGGBB words in memory: the bitmap's layout.
        SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
        UINT w = 0, h = 0;
        conv->GetSize(&w, &h);
        std::vector<std::uint32_t> px(size_t(w) * h);
        if (SUCCEEDED(conv->CopyPixels(nullptr, w * 4, UINT(px.size() * 4),
                                       reinterpret_cast<BYTE *>(px.data())))) {
            width = int(w);
            height = int(h);
            pixels = std::move(px);
            ok = true;
        }
    }
    if (conv)
        conv->Release();
    if (frame)
        frame->Release();
    if (decoder)
        decoder->Release();
    if (stream)
        stream->Release();
    factory->Release();
    return ok;
}

std::uint32_t TickCount() {
    return GetTickCount();
}

void SetBackingOf(Handle window, Backing *b) {
    if (b && b->Dc)
        SetPropW(H(window), L"TarvessaBacking", b->Dc);
    else
        RemovePropW(H(window), L"TarvessaBacking");
}

} // namespace w32

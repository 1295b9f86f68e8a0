// The system's side of the tray icon, dialog-message processing and work held back until a
// window's first paint. Only windows.h here, as in Win32Gui.cpp.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32Text.h"
#include "platform/win32/WindowClass.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <map>
#include <memory>

namespace w32 {
namespace {

HWND H(Handle h) {
    return static_cast<HWND>(h);
}

// ---------------------------------------------------------------------------------------------
// Work after a window's first paint.

// The same pause as the other desktop's backend: the first page has had its start by then.
constexpr UINT kSettleMilliseconds = 2000;
constexpr UINT kFallbackMilliseconds = 10000;

struct TAfterPaint {
    HWND Window = nullptr;
    std::function<void()> Work;
    UINT_PTR Timer = 0;
    bool Painted = false;
};
std::map<UINT_PTR, std::unique_ptr<TAfterPaint>> gAfterPaint;

void CALLBACK AfterPaintTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = gAfterPaint.find(id);
    if (it == gAfterPaint.end())
        return;
    std::unique_ptr<TAfterPaint> job = std::move(it->second);
    gAfterPaint.erase(it);
    job->Work();
}

// A paint hook on the window's procedure: every surface window reports its paints through
// WM_PAINT, so the window is subclassed for as long as a job waits for it.
constexpr UINT_PTR kPaintSubclass = 0x54415256; // any value of our own

LRESULT CALLBACK FirstPaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto *old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"TarvessaFirstPaintProc"));
    const LRESULT r = CallWindowProcW(old, hwnd, msg, wp, lp);
    if (msg == WM_PAINT || msg == WM_NCDESTROY) {
        // Paint seen (or the window gone): every job of this window starts its settling pause.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(hwnd, L"TarvessaFirstPaintProc");
        std::vector<std::pair<UINT_PTR, std::unique_ptr<TAfterPaint>>> moved;
        for (auto it = gAfterPaint.begin(); it != gAfterPaint.end();) {
            if (it->second->Window == hwnd && !it->second->Painted) {
                KillTimer(nullptr, it->first);
                it->second->Painted = true;
                moved.emplace_back(0, std::move(it->second));
                it = gAfterPaint.erase(it);
            } else {
                ++it;
            }
        }
        for (auto &m : moved) {
            const UINT_PTR id = SetTimer(nullptr, 0, kSettleMilliseconds, AfterPaintTimer);
            gAfterPaint[id] = std::move(m.second);
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// The tray icon.

constexpr wchar_t kTrayClass[] = L"TarvessaTray";
constexpr UINT kTrayCallback = WM_APP + 1;
constexpr UINT kTrayId = 1;

struct TTray {
    TraySink *Sink = nullptr;
    bool Shown = false;
    HICON Icon = nullptr;
    std::wstring Tip;
};

TTray *TrayOf(HWND hwnd) {
    return reinterpret_cast<TTray *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

UINT TaskbarCreated() {
    static const UINT msg = RegisterWindowMessageW(L"TaskbarCreated");
    return msg;
}

NOTIFYICONDATAW DataOf(HWND hwnd, const TTray &t) {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = hwnd;
    d.uID = kTrayId;
    d.uFlags = NIF_MESSAGE | NIF_ICON;
    d.uCallbackMessage = kTrayCallback;
    d.hIcon = t.Icon;
    if (!t.Tip.empty()) {
        d.uFlags |= NIF_TIP | NIF_SHOWTIP;
        wcsncpy(d.szTip, t.Tip.c_str(), ARRAYSIZE(d.szTip) - 1);
    }
    return d;
}

bool AddIcon(HWND hwnd, TTray &t) {
    NOTIFYICONDATAW d = DataOf(hwnd, t);
    if (!Shell_NotifyIconW(NIM_ADD, &d))
        return false;
    // Version 4: the shell tells a selection (click or Enter) and a menu request as such,
    // with the place in wParam.
    d.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &d);
    return true;
}

LRESULT CALLBACK TrayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    TTray *t = TrayOf(hwnd);
    if (t && msg == kTrayCallback) {
        const int x = short(LOWORD(wp)), y = short(HIWORD(wp));
        switch (LOWORD(lp)) {
        case NIN_SELECT:
        case NIN_KEYSELECT:
            t->Sink->TraySelected();
            break;
        case WM_CONTEXTMENU:
            t->Sink->TrayMenu(x, y);
            break;
        default:
            break;
        }
        return 0;
    }
    // The task bar was made anew (its process restarted): the icon it had is gone.
    if (t && msg == TaskbarCreated() && t->Shown) {
        AddIcon(hwnd, *t);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HICON IconOf(const TrayPicture &p) {
    if (!p.Pixels || p.Width <= 0 || p.Height <= 0)
        return nullptr;
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof h;
    h.bV5Width = p.Width;
    h.bV5Height = -p.Height;
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&h), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return nullptr;
    // An icon's colours are straight, not premultiplied: the system blends them itself.
    auto *out = static_cast<std::uint32_t *>(bits);
    for (int i = 0; i < p.Width * p.Height; ++i) {
        const std::uint32_t px = p.Pixels[i];
        const std::uint32_t a = px >> 24;
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, c * 255 / a); };
        out[i] =
            (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
    }
    HBITMAP mask = CreateBitmap(p.Width, p.Height, 1, 1, nullptr);
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = color;
    ii.hbmMask = mask;
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool DialogMessage(Handle dialog, const QueuedMessage &q) {
    HWND dlg = H(dialog);
    HWND target = H(q.Window);
    if (!dlg || !IsWindow(dlg) || !target || (target != dlg && !IsChild(dlg, target)))
        return false;
    // The browser's window has no default button: the system would turn Enter into a command
    // for it and the page would never see the key. The caller dispatches Enter itself, once.
    if (q.Message == WM_KEYDOWN && q.WParam == VK_RETURN)
        return true;
    MSG m{};
    m.hwnd = target;
    m.message = q.Message;
    m.wParam = q.WParam;
    m.lParam = q.LParam;
    m.time = q.Time;
    m.pt = {q.X, q.Y};
    return IsDialogMessageW(dlg, &m);
}

void AfterFirstPaint(Handle window, std::function<void()> work) {
    auto job = std::make_unique<TAfterPaint>();
    job->Window = H(window);
    job->Work = std::move(work);
    HWND hwnd = H(window);
    if (hwnd && IsWindow(hwnd)) {
        if (!GetPropW(hwnd, L"TarvessaFirstPaintProc")) {
            const LONG_PTR old =
                SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstPaintProc));
            SetPropW(hwnd, L"TarvessaFirstPaintProc", reinterpret_cast<HANDLE>(old));
        }
        const UINT_PTR id = SetTimer(nullptr, 0, kFallbackMilliseconds, AfterPaintTimer);
        gAfterPaint[id] = std::move(job);
    } else {
        job->Painted = true;
        const UINT_PTR id = SetTimer(nullptr, 0, kSettleMilliseconds, AfterPaintTimer);
        gAfterPaint[id] = std::move(job);
    }
}

namespace {
std::map<UINT_PTR, std::function<void()>> gLater;
void CALLBACK LaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = gLater.find(id);
    if (it == gLater.end())
        return;
    std::function<void()> work = std::move(it->second);
    gLater.erase(it);
    work();
}
} // namespace

void RunAfter(unsigned milliseconds, std::function<void()> work) {
    if (const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, LaterTimer))
        gLater[id] = std::move(work);
}

Handle CreateTray(TraySink *sink) {
    static bool registered = false;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    if (!registered) {
        registered = true;
        // The tray's window is never seen; its pointer is the arrow as for every class.
        WNDCLASSEXW wc = ProgramWindowClass(kTrayClass, TrayProc);
        RegisterClassExW(&wc);
    }
    auto *t = new TTray;
    t->Sink = sink;
    // A hidden top-level window rather than a message-only one: only top-level windows hear
    // the task bar's broadcast when it is made anew.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, inst, t);
    if (!hwnd)
        delete t;
    return hwnd;
}

void DestroyTray(Handle tray) {
    HWND hwnd = H(tray);
    if (!hwnd || !IsWindow(hwnd))
        return;
    TTray *t = TrayOf(hwnd);
    if (t) {
        if (t->Shown) {
            NOTIFYICONDATAW d = DataOf(hwnd, *t);
            Shell_NotifyIconW(NIM_DELETE, &d);
        }
        if (t->Icon)
            DestroyIcon(t->Icon);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete t;
    }
    DestroyWindow(hwnd);
}

bool ShowTrayIcon(Handle tray, bool visible, const TrayPicture &picture, const std::string &tip) {
    HWND hwnd = H(tray);
    TTray *t = hwnd ? TrayOf(hwnd) : nullptr;
    if (!t)
        return false;
    HICON old = t->Icon;
    t->Icon = IconOf(picture);
    t->Tip = Widen(tip);
    bool ok = true;
    if (visible && !t->Shown) {
        ok = AddIcon(hwnd, *t);
        t->Shown = ok;
    } else if (visible) {
        NOTIFYICONDATAW d = DataOf(hwnd, *t);
        ok = Shell_NotifyIconW(NIM_MODIFY, &d);
    } else if (t->Shown) {
        NOTIFYICONDATAW d = DataOf(hwnd, *t);
        Shell_NotifyIconW(NIM_DELETE, &d);
        t->Shown = false;
    }
    if (old)
        DestroyIcon(old);
    return ok;
}

bool TrayHostAvailable() {
    // The task bar's window holds the notification area.
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

} // namespace w32

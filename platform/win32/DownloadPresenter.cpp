#include "DownloadPresenter.h"

#include "PageDialogBox.h"
#include "Win32Text.h"
#include "WindowClass.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <map>

namespace {

const wchar_t kProgressClass[] = L"TarvessaDownloadProgress";
constexpr int kBarId = 10;

struct TProgressWindow {
    HWND Window = nullptr;
    HWND Label = nullptr;
    HWND Bar = nullptr;
    HFONT Font = nullptr;
    std::function<void()> Stop;
};

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    if (message == WM_CLOSE) {
        // Closing the window stops the download; the window goes when the download has ended.
        auto *p = reinterpret_cast<TProgressWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (p && p->Stop) {
            const std::function<void()> stop = p->Stop;
            p->Stop = nullptr;
            stop();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterProgress() {
    // Runs once, at the first call; a failure is remembered too, so later windows are refused
    // without another try.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_PROGRESS_CLASS;
        InitCommonControlsEx(&controls);
        WNDCLASSEXW wc = ProgramWindowClass(kProgressClass, ProgressProc);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

class TProgramPresenter final : public IDownloadPresenter {
public:
    bool Ask(void *owner, const TDownloadText &q) override {
        pagebox::TBoxText box;
        box.Title = q.Title;
        box.Text = q.Text;
        box.Accept = q.Accept + "(&S)";
        box.Cancel = q.Cancel;
        box.CancelIsDefault = true;
        return pagebox::Ask(owner, box).Accepted;
    }

    void Progress(const void *id, void *owner, const std::string &title, const std::string &text,
                  std::optional<double> fraction, std::function<void()> stop) override {
        // Makes an empty entry for a new id. If Open fails, the entry stays without a window and
        // the next call tries again.
        TProgressWindow &p = FWindows[id];
        if (!p.Window && !Open(p, owner, title))
            return;
        p.Stop = std::move(stop);
        SetWindowTextW(p.Label, Widen(text).c_str());
        // The bar runs from 0 to 1000, so a fraction of 0.256 sets position 256. Without a
        // fraction it takes the marquee style, which has to be cleared again before a position can
        // show.
        if (fraction) {
            SetWindowLongPtrW(p.Bar, GWL_STYLE,
                              GetWindowLongPtrW(p.Bar, GWL_STYLE) & ~LONG_PTR(PBS_MARQUEE));
            SendMessageW(p.Bar, PBM_SETPOS, WPARAM(*fraction * 1000), 0);
        } else {
            SetWindowLongPtrW(p.Bar, GWL_STYLE, GetWindowLongPtrW(p.Bar, GWL_STYLE) | PBS_MARQUEE);
            SendMessageW(p.Bar, PBM_SETMARQUEE, TRUE, 50);
        }
    }

    void ProgressEnded(const void *id) override {
        auto it = FWindows.find(id);
        if (it == FWindows.end())
            return;
        // Detaching the entry first keeps messages sent during destruction from reaching it. The
        // font goes after the window whose label uses it, and the entry last.
        SetWindowLongPtrW(it->second.Window, GWLP_USERDATA, 0);
        DestroyWindow(it->second.Window);
        if (it->second.Font)
            DeleteObject(it->second.Font);
        FWindows.erase(it);
    }

    void Notice(void *owner, const TDownloadText &n,
                const std::optional<std::string> &folder) override {
        pagebox::TBoxText box;
        box.Title = n.Title;
        box.Text = n.Text;
        if (folder && !n.Accept.empty()) {
            box.Accept = n.Accept;
            box.Cancel = n.Cancel;
        } else {
            box.Accept = n.Cancel; // the one button closes
        }
        if (pagebox::Ask(owner, box).Accepted && folder && !n.Accept.empty())
            ShellExecuteW(nullptr, L"open", Widen(*folder).c_str(), nullptr, nullptr,
                          SW_SHOWNORMAL);
    }

private:
    bool Open(TProgressWindow &p, void *owner, const std::string &title) {
        if (!RegisterProgress())
            return false;
        HWND root = owner ? GetAncestor(static_cast<HWND>(owner), GA_ROOT) : nullptr;
        RECT r{0, 0, 380, 84};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // At the work area's lower right, out of the game's way.
        p.Window = CreateWindowExW(WS_EX_TOOLWINDOW, kProgressClass, Widen(title).c_str(), style,
                                   area.right - w - 16, area.bottom - h - 16, w, h, root, nullptr,
                                   GetModuleHandleW(nullptr), &p);
        if (!p.Window)
            return false;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            p.Font = CreateFontIndirectW(&metrics.lfMessageFont);
        p.Label =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_ENDELLIPSIS,
                            12, 12, 356, 22, p.Window, nullptr, GetModuleHandleW(nullptr), nullptr);
        p.Bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 12, 44, 356, 20,
                                p.Window, reinterpret_cast<HMENU>(INT_PTR(kBarId)),
                                GetModuleHandleW(nullptr), nullptr);
        SendMessageW(p.Bar, PBM_SETRANGE32, 0, 1000);
        if (p.Font)
            SendMessageW(p.Label, WM_SETFONT, WPARAM(p.Font), FALSE);
        ShowWindow(p.Window, SW_SHOWNOACTIVATE);
        return true;
    }

    // Each window's user data points at its entry here, so entries must not move when others come
    // and go; std::map guarantees that.
    std::map<const void *, TProgressWindow> FWindows;
};

} // namespace

IDownloadPresenter &ProgramDownloadPresenter() {
    static TProgramPresenter presenter;
    return presenter;
}

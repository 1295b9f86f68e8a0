/*
 * Joins a popupframe window to a browser host for each window that a page opens, and lists the
 * pair in gOpen until it is deleted. Events from the control and from the frame both arrive at the
 * one heap object. Size and place requests gather in FAsked and Place turns them into bounds,
 * while the window stays hidden until an event from the control or the timer calls ShowNow. An
 * open popup ends in CloseRequested or CloseAllPopups, so a page's own close is only posted to the
 * frame.
 */
#include "platform/win32/Win32Popup.h"

#include "platform/web/PageDialogs.h"
#include "platform/win32/PopupFrame.h"
#include "platform/win32/UrlMonDownload.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Downloads.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32PageDialogs.h"

#include <algorithm>
#include <memory>

namespace {

// How long a new window waits for its control to ask for it to be shown before it shows
// itself: a control that sets no features may never ask, and a window that stayed hidden
// would be lost to the player.
constexpr unsigned kShowAnywayMs = 1500;

class TPopupWindow;
std::vector<TPopupWindow *> gOpen;

class TPopupWindow final : public IWebBrowserHostEvents, private popupframe::ISink {
public:
    // A constructor cannot return failure, so a missing frame, host or control is found here and
    // the half-built object deleted. It was not listed yet, and the destructor's erase then
    // removes nothing.
    static TPopupWindow *Open() {
        auto *window = new TPopupWindow;
        if (!window->FFrame || !window->FHost || !window->FHost->Created()) {
            delete window;
            return nullptr;
        }
        gOpen.push_back(window);
        return window;
    }
    ~TPopupWindow() override {
        gOpen.erase(std::remove(gOpen.begin(), gOpen.end(), this), gOpen.end());
        // The host was made inside the frame's window, so it goes first. Left to the member
        // destructors, it would outlive the frame.
        FHost.reset();
        popupframe::Destroy(FFrame);
    }

    TWebBrowserHost *Host() const { return FHost.get(); }
    void *Frame() const { return FFrame; }

    // IWebBrowserHostEvents
    void BeforeNavigate2(const TBrowserNavigation &, bool &) override {}
    void NavigateComplete2(const std::string &, bool topLevel) override {
        if (!topLevel)
            return;
        FDialogs.PageChanged();
        ShowNow();
    }
    void DocumentComplete(const std::string &, bool topLevel) override {
        if (topLevel)
            ShowNow();
    }
    // By the same rule as the program's own views (FirstWindowOfThePlayersAction).
    void NewWindow(const TBrowserNewWindow &request, bool &cancel,
                   TWebBrowserHost *&target) override {
        if (!FirstWindowOfThePlayersAction(request)) {
            cancel = true;
            return;
        }
        target = OpenPopup();
        cancel = false;
    }
    void TitleChange(const std::string &title) override { popupframe::SetTitle(FFrame, title); }
    // Settings come one at a time, so the window is placed again after each from everything asked
    // so far.
    void WindowSetting(TBrowserWindowSetting setting, long value) override {
        switch (setting) {
        case TBrowserWindowSetting::Left:
            FAsked.Left = int(value);
            break;
        case TBrowserWindowSetting::Top:
            FAsked.Top = int(value);
            break;
        case TBrowserWindowSetting::Width:
            FAsked.Width = int(value);
            break;
        case TBrowserWindowSetting::Height:
            FAsked.Height = int(value);
            break;
        case TBrowserWindowSetting::Resizable:
            popupframe::SetResizable(FFrame, value != 0);
            break;
        }
        Place();
    }
    // Only a request to show is followed; a request to hide leaves the window as it is.
    void VisibleRequest(bool visible) override {
        if (visible)
            ShowNow();
    }
    bool ScriptMessage(TBrowserMessageKind kind, const std::string &text, bool &accepted) override {
        // The dialog belongs to this frame, so the frame is made visible before the dialog opens.
        ShowNow();
        accepted = FDialogs.Message(FFrame,
                                    kind == TBrowserMessageKind::Alert ? TScriptDialogKind::Alert
                                                                       : TScriptDialogKind::Confirm,
                                    FHost->LocationURL(), text);
        return true;
    }
    std::optional<std::string> ScriptPrompt(const std::string &message,
                                            const std::string &initial) override {
        ShowNow();
        return FDialogs.Prompt(FFrame, FHost->LocationURL(), message, initial);
    }
    // The control is inside its own call: the window goes once the loop is back.
    void WindowClosing(bool &cancel) override {
        cancel = true;
        popupframe::PostClose(FFrame);
    }

private:
    TPopupWindow() {
        FFrame = popupframe::Create(this, kPopupWidth, kPopupHeight);
        if (!FFrame)
            return;
        // Read before the first Place moves the window, because afterwards the desktop's own
        // choice could no longer be recovered.
        const popupframe::Box place = popupframe::ClientBounds(FFrame);
        FDesktopLeft = place.Left;
        FDesktopTop = place.Top;
        FHost = std::make_unique<TWebBrowserHost>(FFrame, this);
        if (!FHost->Created())
            return;
        FHost->RegisterAsBrowser();
        FHost->SetDownloadManager(CreateDownloadManager(FFrame, ProgramDownloads()));
        Place();
        popupframe::StartShowTimer(FFrame, kShowAnywayMs);
    }

    // The page's content gets the size and place it asked for, or the popups' size at
    // the desktop's place, and the whole window stays inside the work area.
    void Place() {
        // A copy, so that the desktop's place filled in below is not remembered in FAsked as the
        // page's wish.
        TPopupRequest request = FAsked;
        if (!request.Left)
            request.Left = FDesktopLeft;
        if (!request.Top)
            request.Top = FDesktopTop;
        const w32::Box area = w32::WorkArea();
        const popupframe::Box in = popupframe::Insets(FFrame);
        // Requests concern the content, so the work area shrinks by the frame's borders: an area
        // of 0,0 to 1920,1040 with insets 8,31,8,8 leaves 8,31 to 1912,1032.
        const TRect room{area.Left + in.Left, area.Top + in.Top, area.Right - in.Right,
                         area.Bottom - in.Bottom};
        const TRect client = PopupBounds(request, room);
        popupframe::SetClientBounds(FFrame, {client.Left, client.Top, client.Right, client.Bottom});
    }

    void ShowNow() {
        if (!popupframe::Shown(FFrame))
            popupframe::Show(FFrame);
    }

    // popupframe::ISink
    void Resized(int width, int height) override {
        // The frame exists before the host does, so a size reported in between has nothing to
        // resize.
        if (FHost)
            FHost->SetBounds(0, 0, width, height);
    }
    // Nothing may use this object, its host or its frame after this call.
    void CloseRequested() override { delete this; }
    void ShowTimer() override { ShowNow(); }

    void *FFrame = nullptr;
    std::unique_ptr<TWebBrowserHost> FHost;
    TPopupRequest FAsked;
    TWin32PageDialogs FDialogs;
    int FDesktopLeft = 0, FDesktopTop = 0;
};

} // namespace

// The popup keeps ownership of the host, so the pointer is good only while the window lives.
TWebBrowserHost *OpenPopup() {
    TPopupWindow *window = TPopupWindow::Open();
    return window ? window->Host() : nullptr;
}

std::vector<TOpenPopup> OpenPopups() {
    std::vector<TOpenPopup> out;
    for (TPopupWindow *w : gOpen)
        out.push_back({w->Frame(), w});
    return out;
}

void CloseAllPopups() {
    // Each destructor takes its own entry out of gOpen, which is what ends the loop; iterating
    // over the list while deleting would use invalid iterators.
    while (!gOpen.empty())
        delete gOpen.back();
}

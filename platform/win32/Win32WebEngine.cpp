#include "platform/win32/Win32WebEngine.h"

#include "platform/Forms.h"
#include "platform/web/EngineAdapter.h"
#include "platform/web/Site.h"
#include "platform/win32/ProcessAudio.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Downloads.h"
#include "platform/win32/Win32PageDialogs.h"
#include "platform/win32/Win32Popup.h"
#include "platform/win32/WindowPicture.h"

#include <optional>
#include <utility>

namespace {

// The control's in-place active object, as the engine's: a key the program passes on gets the
// control's accelerator translation (Tab, copy and paste, the page's own access keys).
class TControlActiveObject final : public IOleInPlaceActiveObject {
public:
    explicit TControlActiveObject(TWebBrowserHost &host) : FHost(host) {}
    long TranslateAccelerator(const MSG &msg) override {
        TKeyMessage m;
        m.Window = msg.hwnd;
        m.Message = msg.message;
        m.WParam = msg.wParam;
        m.LParam = msg.lParam;
        m.Time = msg.time;
        m.X = msg.pt.x;
        m.Y = msg.pt.y;
        return FHost.TranslateKeyMessage(m) ? 0 : 1;
    }

private:
    TWebBrowserHost &FHost;
};

class TWin32WebEngine final : public IWin32WebEngine,
                              public IWebBrowserHostEvents,
                              private TWebEngineAdapter {
public:
    explicit TWin32WebEngine(void *parent) : FHost(parent, this), FActiveObject(FHost) {
        FHost.SetDownloadManager(CreateDownloadManager(FHost.Window(), ProgramDownloads()));
    }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }
    void Navigate(const TWebRequest &request) override {
        FOwnPage.reset();
        if (IsPlainBlank(request))
            FHost.Navigate(std::string("about:blank"));
        else
            FHost.Navigate(request);
    }
    void Stop() override {
        if (FOwnPage && !FOwnPage->Written)
            FOwnPage.reset();
        FHost.Stop();
    }
    bool Busy() const override { return FHost.Busy(); }
    std::string LocationURL() const override {
        return FOwnPage ? FOwnPage->Url : FHost.LocationURL();
    }
    std::string Title() const override { return FHost.Title(); }
    bool HasDocument() const override { return FHost.HasDocument(); }
    void RunScript(const std::string &script) override { FHost.ExecScript(script); }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        if (visible)
            FHost.Show();
        else
            FHost.Hide();
    }
    bool PageVisible() const override { return FPageVisible; }
    IOleInPlaceActiveObject *ActiveObject() override {
        return FHost.Created() ? &FActiveObject : nullptr;
    }
    void LoadHtml(const std::string &html) override { ShowOwnPage("about:blank", html); }
    // The control plays in this process: its session is the pages' sound. One program, one
    // session, so the control of any window mutes them all, as the game window's is the one
    // that asks.
    void SetMuted(bool muted) override { SetProcessAudioMuted(muted); }
    // The control has no snapshot of its own: its window draws itself into a picture.
    void Snapshot(std::function<void(std::string)> done) override {
        done(WindowPng(FHost.Window()));
    }

    // IWin32WebEngine
    // The control's optical zoom; told again with each page, which may come with a zoom of
    // its own.
    void SetZoomPercent(int percent) override {
        FZoom = percent;
        FHost.SetOpticalZoom(percent);
    }
    int ZoomPercent() const override { return FZoom; }
    void SetBounds(int left, int top, int width, int height) override {
        FHost.SetBounds(left, top, width, height);
    }
    bool Created() const override { return FHost.Created(); }
    IWebBrowserHostEvents &ControlEvents() override { return *this; }

    // IWebBrowserHostEvents
    void BeforeNavigate2(const TBrowserNavigation &navigation, bool &cancel) override {
        // The blank document a page of the program's own is written into is the engine's
        // business, not a navigation of the page.
        if (IsOwnBlank(navigation.Url, navigation.TopLevel))
            return;
        TWebRequest request;
        request.Url = navigation.Url;
        request.Flags = static_cast<int>(navigation.Flags);
        request.TargetFrameName = navigation.TargetFrame;
        // The control reports no method: it posts exactly when it carries a body.
        request.Method = navigation.PostData.empty() ? "GET" : "POST";
        request.PostData.assign(navigation.PostData.begin(), navigation.PostData.end());
        request.Headers = navigation.Headers;
        // A frame is named as the control names it, with the origin of the document it holds
        // as the control reports it: what decides whether it may steer the program.
        const TWebFrame frame = navigation.TopLevel
                                    ? TopFrame()
                                    : SubFrame(navigation.Frame, WebOriginOf(navigation.FrameUrl));
        Raise([&] { FEvents->BeforeNavigate(frame, request, cancel); });
        // A page that goes ahead replaces the program's own.
        if (navigation.TopLevel && !cancel)
            FOwnPage.reset();
    }
    void NavigateComplete2(const std::string &url, bool topLevel) override {
        if (IsOwnBlank(url, topLevel))
            return;
        if (topLevel)
            FDialogs.PageChanged();
        Raise([&] { FEvents->NavigateComplete(FrameOf(topLevel), url); });
    }
    void DocumentComplete(const std::string &url, bool topLevel) override {
        if (IsOwnBlank(url, topLevel)) {
            if (FOwnPage->Written)
                return;
            // The blank document is there: it takes the page, which is then told as loaded
            // under the address it stands for.
            FHost.WriteDocument(FOwnPage->Html);
            FOwnPage->Written = true;
            RaiseLoaded(std::string(FOwnPage->Url));
            return;
        }
        if (topLevel && FZoom != 100)
            FHost.SetOpticalZoom(FZoom);
        if (topLevel)
            RaiseFinished(url);
        else
            Raise([&] { FEvents->DocumentComplete(FrameOf(false), url); });
    }
    void TitleChange(const std::string &title) override {
        // The blank document's own title is not the page's.
        if (FOwnPage && !FOwnPage->Written)
            return;
        Raise([&] { FEvents->TitleChange(title); });
    }
    // Only the top page's failures to reach its server are told, as the other engines tell
    // them: an HTTP error status comes with the server's own page, and a load the program
    // cancelled is no failure. A page of the program's own for it keeps the control from
    // showing its error page.
    void NavigateError(const std::string &url, const std::string &frame, long statusCode,
                       bool &cancel) override {
        if (!frame.empty())
            return;
        const std::optional<TLoadFailure> failure = FailureOf(statusCode);
        if (!failure)
            return;
        const std::optional<std::string> page = RaiseLoadFailed(url, *failure);
        if (!page)
            return;
        cancel = true;
        ShowOwnPage(url, *page);
    }
    // The launcher and the game window close by the program's own commands only: a page that
    // calls window.close leaves them as they are, as on the other engines.
    void WindowClosing(bool &cancel) override { cancel = true; }
    // The page's script dialogs are the program's, over the window that shows the page.
    bool ScriptMessage(TBrowserMessageKind kind, const std::string &text, bool &accepted) override {
        accepted = FDialogs.Message(FHost.Window(),
                                    kind == TBrowserMessageKind::Alert ? TScriptDialogKind::Alert
                                                                       : TScriptDialogKind::Confirm,
                                    FHost.LocationURL(), text);
        return true;
    }
    std::optional<std::string> ScriptPrompt(const std::string &message,
                                            const std::string &initial) override {
        return FDialogs.Prompt(FHost.Window(), FHost.LocationURL(), message, initial);
    }
    // A page's new window is a popup of the program's; where none can be made, the
    // control opens its own. Only the first window of a player's click or key opens, as the
    // control marks it; a script's without one, or the rest of a burst, none.
    void NewWindow(const TBrowserNewWindow &request, bool &cancel,
                   TWebBrowserHost *&target) override {
        if (!FirstWindowOfThePlayersAction(request)) {
            cancel = true;
            return;
        }
        target = OpenPopup();
        cancel = false;
    }

private:
    // A page of the program's own: written into a blank document once the control has one.
    struct TOwnPage {
        std::string Url; // the address it is shown under
        std::string Html;
        bool Written = false;
    };

    void ShowOwnPage(const std::string &url, const std::string &html) {
        FOwnPage = TOwnPage{url, html, false};
        FHost.Navigate(std::string("about:blank"));
    }
    bool IsOwnBlank(const std::string &url, bool topLevel) const {
        return FOwnPage && topLevel && url == "about:blank";
    }

    // A frame of the page has no identity of its own in the control's plain reports, so
    // every frame is reported as the one "not top" frame, as the WebKit engine does.
    TWebFrame FrameOf(bool topLevel) const { return topLevel ? TopFrame() : SubFrame(nullptr, {}); }

    // Only the failures to reach or read the server count: other results (an HTTP status, a
    // load that was stopped, a document the control has no viewer for) are not the network's.
    static std::optional<TLoadFailure> FailureOf(long status) {
        // The WinINet errors and the URL moniker's results, by value.
        switch (static_cast<unsigned long>(status)) {
        case 12007:      // ERROR_INTERNET_NAME_NOT_RESOLVED
        case 0x800C0005: // INET_E_RESOURCE_NOT_FOUND
            return TLoadFailure::NotFound;
        case 12029:      // ERROR_INTERNET_CANNOT_CONNECT
        case 0x800C0004: // INET_E_CANNOT_CONNECT
            return TLoadFailure::NoConnection;
        case 12002:      // ERROR_INTERNET_TIMEOUT
        case 0x800C000B: // INET_E_CONNECTION_TIMEOUT
            return TLoadFailure::NoAnswer;
        case 0x800C0002: // INET_E_INVALID_URL
        case 0x800C0007: // INET_E_DATA_NOT_AVAILABLE
        case 0x800C0008: // INET_E_DOWNLOAD_FAILURE (Wine's answer to a refused connection)
            return TLoadFailure::Other;
        // A certificate that cannot be trusted gets the program's page, which offers no way
        // past it; the control's own page would.
        case 12037: // ERROR_INTERNET_SEC_CERT_DATE_INVALID
            return TLoadFailure::CertificateExpired;
        case 12038: // ERROR_INTERNET_SEC_CERT_CN_INVALID
            return TLoadFailure::CertificateWrongName;
        case 12045:      // ERROR_INTERNET_INVALID_CA
        case 12055:      // ERROR_INTERNET_SEC_CERT_ERRORS
        case 12169:      // ERROR_INTERNET_SEC_INVALID_CERT
        case 12170:      // ERROR_INTERNET_SEC_CERT_REVOKED
        case 0x800C000E: // INET_E_SECURITY_PROBLEM
        case 0x800C0019: // INET_E_INVALID_CERTIFICATE
            return TLoadFailure::CertificateUntrusted;
        default:
            return std::nullopt;
        }
    }

    TWebBrowserHost FHost;
    TControlActiveObject FActiveObject;
    bool FPageVisible = true;
    int FZoom = 100;
    std::optional<TOwnPage> FOwnPage;
    TWin32PageDialogs FDialogs;
};

} // namespace

std::unique_ptr<IWin32WebEngine> CreateWin32WebEngine(void *parent) {
    return std::make_unique<TWin32WebEngine>(parent);
}

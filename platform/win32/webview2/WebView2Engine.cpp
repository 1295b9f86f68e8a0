#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2Downloads.h"
#include "platform/win32/webview2/WebView2View.h"

#include "platform/Forms.h"
#include "platform/Windows.h"
#include "platform/web/BrowserKeys.h"
#include "platform/web/DialogBudget.h"
#include "platform/web/DownloadJob.h"
#include "platform/web/Downloads.h"
#include "platform/web/EngineAdapter.h"
#include "platform/web/FormCapture.h"
#include "platform/web/FrameReport.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"
#include "platform/web/WebRequest.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/webview2/WebView2Host.h"
#include "platform/win32/webview2/WebView2Start.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The runtime's values of the key messages and keys the engine looks at.
constexpr unsigned kSysKeyDown = 0x0104;
constexpr unsigned kBack = 0x08;

// COREWEBVIEW2_WEB_ERROR_STATUS values.
enum : int {
    kStatusUnknown = 0,
    kStatusCertificateWrongName = 1,
    kStatusCertificateExpired = 2,
    kStatusClientCertificateErrors = 3,
    kStatusCertificateRevoked = 4,
    kStatusCertificateInvalid = 5,
    kStatusServerUnreachable = 6,
    kStatusTimeout = 7,
    kStatusInvalidResponse = 8,
    kStatusAborted = 9,
    kStatusReset = 10,
    kStatusDisconnected = 11,
    kStatusCannotConnect = 12,
    kStatusNameNotResolved = 13,
    kStatusCanceled = 14,
    kStatusRedirectFailed = 15,
    kStatusUnexpected = 16,
};

// Only the network's failures are the player's to hear about. An HTTP error comes with the
// server's own page (it reports no status of its own), a load that was stopped or replaced is
// no failure. A certificate the runtime refuses gets the program's page, which offers no way
// past it.
std::optional<TLoadFailure> FailureOf(int status) {
    switch (status) {
    case kStatusCertificateWrongName:
        return TLoadFailure::CertificateWrongName;
    case kStatusCertificateExpired:
        return TLoadFailure::CertificateExpired;
    case kStatusCertificateRevoked:
    case kStatusCertificateInvalid:
        return TLoadFailure::CertificateUntrusted;
    case kStatusClientCertificateErrors:
        return TLoadFailure::Other;
    case kStatusNameNotResolved:
        return TLoadFailure::NotFound;
    case kStatusServerUnreachable:
    case kStatusDisconnected:
    case kStatusCannotConnect:
    case kStatusAborted:
    case kStatusReset:
        return TLoadFailure::NoConnection;
    case kStatusTimeout:
        return TLoadFailure::NoAnswer;
    case kStatusInvalidResponse:
    case kStatusRedirectFailed:
    case kStatusUnexpected:
        return TLoadFailure::Other;
    default:
        return std::nullopt;
    }
}

TPageDialogBox &DialogBox() {
    static TPageDialogBox box;
    return box;
}

TScriptDialogKind DialogKindOf(int kind) {
    switch (kind) {
    case 1:
        return TScriptDialogKind::Confirm;
    case 2:
        return TScriptDialogKind::Prompt;
    case 3:
        return TScriptDialogKind::BeforeUnload;
    default:
        return TScriptDialogKind::Alert;
    }
}

// The frame script posts through window.webkit.messageHandlers.<channel>; the view offers
// window.chrome.webview instead, so an object of that shape is made over it first. The page
// shares this world with it: what the page posts this way counts only as the top document's
// word (see WebMessage).
std::string DocumentScript() {
    const std::string channel = std::string("window.webkit.messageHandlers.") + kFrameScriptChannel;
    return std::string("(function(){try{if(!window.webkit&&window.chrome&&window.chrome.webview){"
                       "window.webkit={messageHandlers:{") +
           kFrameScriptChannel + ":{}}};" + channel +
           ".postMessage=function(m){window.chrome.webview.postMessage(m);};}}catch(e){}})();\n" +
           std::string(FrameScript().data());
}

class TWebView2Engine final : public IWebView2View,
                              private IWebView2HostEvents,
                              private TWebEngineAdapter {
public:
    using TUnavailable = std::function<void()>;

    TWebView2Engine(void *parent, TWebView2Session &session, TUnavailable unavailable)
        : FUnavailable(std::move(unavailable)), FHost(parent, session, this) {
        FHost.AddDocumentScript(DocumentScript());
        if (DialogBox())
            FHost.OwnScriptDialogs();
        if (WebView2DownloadBox())
            FHost.OwnDownloads();
    }

    std::vector<TAsk> TakeBacklog() override { return std::exchange(FBacklog, {}); }
    IWebEngineEvents *Events() const override { return FEvents; }
    bool KeepsPaceHidden() const override { return FKeepsPaceHidden; }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }
    void Navigate(const TWebRequest &request) override {
        if (!FReady) {
            FBacklog.push_back({false, request, {}});
            return;
        }
        FPendingForm.Clear();
        FInternal = TInternal::None;
        FErrorUrl.clear();
        FAsked = true;
        if (IsPlainBlank(request)) {
            FHost.Navigate("about:blank");
        } else if (CarriesBody(request) || !request.Headers.empty()) {
            // Method, headers and body go as given; a runtime too old for a request of ours
            // gets a page that submits the form again.
            if (!FHost.NavigateRequest(request)) {
                FInternal = TInternal::Replay;
                FHost.NavigateToString(FormReplayPage(request));
            }
        } else {
            FHost.Navigate(request.Url);
        }
    }
    void Stop() override {
        FBacklog.clear();
        FAsked = false;
        FHost.Stop();
    }
    bool Busy() const override { return !FBacklog.empty() || FAsked || FLoading; }
    std::string LocationURL() const override {
        return FErrorUrl.empty() ? FHost.Source() : FErrorUrl;
    }
    std::string Title() const override { return FHost.Title(); }
    bool HasDocument() const override { return FReady && FCommitted; }
    void RunScript(const std::string &script) override {
        if (FReady)
            FHost.ExecuteScript(script);
    }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        FHost.SetVisible(visible);
    }
    bool PageVisible() const override { return FPageVisible; }
    void LoadHtml(const std::string &html) override {
        if (!FReady) {
            FBacklog.push_back({true, {}, html});
            return;
        }
        FPendingForm.Clear();
        FErrorUrl.clear();
        FAsked = true;
        FInternal = TInternal::Html;
        FHost.NavigateToString(html);
    }
    // The runtime slows a view down when it is told the view is hidden; the host tells it so
    // when the window goes, unless the view is to keep its pace. Kept here too for an engine
    // that takes over.
    void SetKeepsPaceHidden(bool keep) override {
        FKeepsPaceHidden = keep;
        FHost.SetKeepsPaceHidden(keep);
    }
    void SetMuted(bool muted) override {
        FMuted = muted;
        FHost.SetMuted(muted);
    }
    bool Muted() const override { return FMuted; }
    void Snapshot(std::function<void(std::string)> done) override {
        FHost.CapturePreview(std::move(done));
    }

    void ExitPageFullScreen() override {
        if (FPageFullScreen)
            FHost.ExecuteScript(kExitPageFullScreenScript);
    }
    void SetZoomPercent(int percent) override { FHost.SetZoomFactor(percent / 100.0); }
    int ZoomPercent() const override { return int(FHost.ZoomFactor() * 100.0 + 0.5); }

    // IWin32WebEngine
    void SetBounds(int left, int top, int width, int height) override {
        FHost.SetBounds(left, top, width, height);
    }
    bool Created() const override { return !FFailed; }
    IWebBrowserHostEvents &ControlEvents() override { return NoControlEvents(); }
    void TakeFocus() override { FHost.Focus(); }

private:
    // A load of the program's own that is not to be reported as the page's navigation.
    enum class TInternal {
        None,
        Html,      // LoadHtml: reported as about:blank, as the other engines report it
        ErrorPage, // the page LoadFailed returned: reported under the failing address
        Replay,    // the page that submits a replayed form: not reported itself
    };

    // The program's page for a top page that failed, under the failing address.
    void ShowErrorPage(const std::string &url, const std::string &html) {
        FInternal = TInternal::ErrorPage;
        FErrorUrl = url;
        FHost.NavigateToString(html);
    }

    // IWebView2HostEvents
    void Created(bool ok) override {
        if (!ok) {
            FFailed = true;
            if (FUnavailable)
                FUnavailable(); // may replace this engine; nothing of it is touched after
            return;
        }
        FReady = true;
        FFailed = false;
        FHost.SetVisible(FPageVisible);
        // The page a view had before its browser process ended comes back through the
        // recovery rule (ProcessEnded); what was asked meanwhile goes now.
        for (TAsk &ask : TakeBacklog()) {
            if (ask.Html)
                LoadHtml(ask.Text);
            else
                Navigate(ask.Request);
        }
    }

    void NavigationStarting(const TWebView2Navigation &n, bool &cancel) override {
        TInternal internal = TInternal::None;
        if (n.TopLevel) {
            FAsked = false;
            FUnresponsiveSince.reset();
            // The next top navigation after a load of the program's own is that load.
            internal = std::exchange(FInternal, TInternal::None);
            if (internal != TInternal::None)
                FInternalLoad = {n.Id, internal};
            else
                FInternalLoad.reset();
            if (internal == TInternal::ErrorPage || internal == TInternal::Replay) {
                // The error page is the failed navigation's; the replay page submits a
                // request that was already decided on.
                FLoading = true;
                return;
            }
        }
        TWebRequest r;
        r.Url = internal == TInternal::Html ? "about:blank" : n.Url;
        r.Headers = n.Headers;
        if (n.TopLevel) {
            // A form the frame script reported just before goes with this navigation. The
            // view does not say whether a navigation is a form's, so a redirect is the only
            // one ruled out; a report older than a few seconds is dropped in any case.
            FPendingForm.TakeInto(r, !n.Redirected, std::chrono::steady_clock::now());
        }
        Raise([&] { FEvents->BeforeNavigate(FrameOf(n.TopLevel), r, cancel); });
        if (cancel) {
            FCancelled.push_back(n.Id);
            return;
        }
        if (n.TopLevel) {
            FLoading = true;
            FErrorUrl.clear();
        }
    }

    void NavigationCompleted(unsigned long long id, const std::string &url, bool top, bool success,
                             int status) override {
        for (auto it = FCancelled.begin(); it != FCancelled.end(); ++it)
            if (*it == id) {
                FCancelled.erase(it);
                return; // refused before it started: nothing loaded, nothing to report
            }
        if (!top) {
            if (success)
                Raise([&] {
                    FEvents->NavigateComplete(FrameOf(false), url);
                    FEvents->DocumentComplete(FrameOf(false), url);
                });
            return;
        }
        FLoading = false;
        if (FInternalLoad && FInternalLoad->first == id) {
            const TInternal kind = FInternalLoad->second;
            FInternalLoad.reset();
            if (kind == TInternal::Replay)
                return; // the replayed request's own navigation follows
            FCommitted = true;
            const std::string shown = kind == TInternal::ErrorPage ? FErrorUrl : "about:blank";
            RaiseLoaded(shown);
            return;
        }
        if (success || status == kStatusUnknown) {
            FCommitted = true;
            FDialogs.PageChanged();
            RaiseLoaded(url);
            return;
        }
        if (status == kStatusCanceled) {
            Raise([&] { FEvents->DownloadComplete(); });
            return;
        }
        const std::optional<TLoadFailure> failure = FailureOf(status);
        if (const std::optional<std::string> page =
                failure ? RaiseLoadFailed(url, *failure) : std::nullopt) {
            ShowErrorPage(url, *page);
            return; // the program's page reports itself once it has loaded
        }
        // The runtime's own error page stands under the failing address.
        FCommitted = true;
        RaiseLoaded(url);
    }

    void ScriptDialog(const TWebView2Dialog &dialog, TWebView2DialogAnswer &answer) override {
        const TScriptDialogKind kind = DialogKindOf(dialog.Kind);
        const TDialogTurn turn = FDialogs.Ask(kind);
        if (!turn.Show) {
            answer.Accepted = turn.Accepted;
            return;
        }
        TPageDialogQuestion question;
        question.Kind = kind;
        question.Text =
            ScriptDialogText(kind, ProgramTextScript(), WebHostOf(dialog.Uri), dialog.Message);
        question.DefaultText = dialog.DefaultText;
        question.OfferStop = turn.OfferStop;
        question.Owner = static_cast<HWND>(FHost.RootWindow());
        TPageDialogAnswer given;
        auto ask = [&] {
            if (DialogBox())
                given = DialogBox()(question);
        };
        if (Application)
            Application->SafeCall(ask);
        else
            ask();
        answer.Accepted = given.Accepted;
        answer.Text = given.Text;
        FDialogs.Answered(turn, given.StopMore);
    }

    // What the player is asked or shown for a download: a handler's exception must not
    // unwind through the runtime's call.
    template <class F> static void Safely(F &&f) {
        if (Application)
            Application->SafeCall(std::forward<F>(f));
        else
            f();
    }

    void DownloadStarting(const TWebView2Download &d, TWebView2DownloadAnswer &answer) override {
        Safely([&] { FDownloads.Starting(d, answer); });
    }
    void DownloadProgress(int id, long long received, long long total) override {
        Safely([&] { FDownloads.Progress(id, received, total); });
    }
    void DownloadEnded(int id, bool whole, const std::string &) override {
        Safely([&] { FDownloads.Ended(id, whole); });
    }

    void TitleChanged(const std::string &title) override {
        Raise([&] { FEvents->TitleChange(title); });
    }

    void ProcessFailed(TWebView2ProcessFailure failure) override {
        if (failure == TWebView2ProcessFailure::RenderUnresponsive) {
            // The runtime tells of a hung page again while it stays hung. A page may block
            // for a few seconds on its own; only one still hung past the grace period is
            // given up, by loading it again, which ends its process.
            const auto now = std::chrono::steady_clock::now();
            if (!FUnresponsiveSince) {
                FUnresponsiveSince = now;
                return;
            }
            if (now - *FUnresponsiveSince < std::chrono::seconds(kUnresponsiveGraceSeconds))
                return;
        }
        FUnresponsiveSince.reset();
        FCommitted = false;
        FLoading = false;
        FAsked = false;
        FInternal = TInternal::None;
        FInternalLoad.reset();
        FCancelled.clear();
        if (failure == TWebView2ProcessFailure::BrowserExited)
            FReady = false; // a new view is on its way (Created follows)
        Raise([&] { FEvents->ProcessEnded(); });
    }

    void WebMessage(const std::string &message, const std::string &source) override {
        // The runtime gives the view only its top document's messages; the page may still
        // write anything into one, so what decides is the document the runtime says posted it:
        // the page the view shows now, no other.
        const std::string origin = WebOriginOf(source);
        if (origin.empty() || origin != WebOriginOf(FHost.Source()))
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!FReportBudget.Take(now))
            return;
        const std::optional<TFrameReport> report = ParseFrameReport(message);
        // Frames report their own loads to engines that cannot see them; this one sees them
        // through the view's frame events, so only the top document's forms count here.
        if (report && report->Kind == TFrameReport::TKind::Form && report->Top)
            FPendingForm.Reported(report->Form, now);
    }

    void FullScreenElementChanged(bool fullScreen) override {
        FPageFullScreen = fullScreen;
        Raise([&] { FEvents->PageFullScreenChanged(fullScreen); });
    }
    void ZoomAsked(int steps) override {
        Raise([&] { FEvents->ZoomWheel(steps); });
    }

    bool AcceleratorKey(const TWebView2Key &key) override {
        MSG msg;
        msg.hwnd = static_cast<HWND>(FHost.RootWindow());
        msg.message = key.Message;
        msg.wParam = key.VirtualKey;
        msg.lParam = key.LParam;
        msg.time = GetTickCount();
        bool handled = false;
        if (Application)
            Application->SafeCall([&] { handled = Application->HookMessage(msg); });
        return handled || WithholdsCommandOf(key);
    }

    // The view withholds a key's command only by keeping the key from the page as well, so
    // Backspace, which is a command of the system control's alone (this runtime goes nowhere
    // on it) and which a page's text fields need, stays the page's.
    static bool WithholdsCommandOf(const TWebView2Key &key) {
        if (key.Message != WM_KEYDOWN && key.Message != kSysKeyDown)
            return false;
        TEngineKey k;
        k.VirtualKey = key.VirtualKey;
        k.Ctrl = GetKeyState(VK_CONTROL) < 0;
        k.Alt = key.Message == kSysKeyDown || GetKeyState(VK_MENU) < 0;
        k.Shift = GetKeyState(VK_SHIFT) < 0;
        return k.VirtualKey != kBack && IsEngineCommandKey(k);
    }

    bool FPageFullScreen = false;
    TWebFrame FrameOf(bool top) const { return top ? TopFrame() : SubFrame(nullptr, {}); }

    TUnavailable FUnavailable;
    std::vector<TAsk> FBacklog;
    TPendingForm FPendingForm;
    TReportBudget FReportBudget;
    std::vector<unsigned long long> FCancelled;
    // A load of the program's own asked for, and then under way (its navigation's id).
    TInternal FInternal = TInternal::None;
    std::optional<std::pair<unsigned long long, TInternal>> FInternalLoad;
    std::string FErrorUrl;
    std::optional<std::chrono::steady_clock::time_point> FUnresponsiveSince;
    bool FReady = false;
    bool FFailed = false;
    bool FAsked = false;
    bool FLoading = false;
    bool FCommitted = false;
    bool FPageVisible = true;
    bool FKeepsPaceHidden = false;
    TWebView2Downloads FDownloads{FHost};
    TDialogBudget FDialogs;
    bool FMuted = false;
    // Last: its view reports into the members above.
    TWebView2Host FHost;
};

} // namespace

IWebBrowserHostEvents &NoControlEvents() {
    class TNone final : public IWebBrowserHostEvents {
        void BeforeNavigate2(const TBrowserNavigation &, bool &) override {}
        void NavigateComplete2(const std::string &, bool) override {}
        void DocumentComplete(const std::string &, bool) override {}
        void NewWindow(const TBrowserNewWindow &, bool &, TWebBrowserHost *&) override {}
    };
    static TNone none;
    return none;
}

void SetWin32PageDialogBox(TPageDialogBox box) {
    DialogBox() = std::move(box);
}

std::unique_ptr<IWebView2View> CreateWebView2View(void *parent, TWebView2Session &session,
                                                  std::function<void()> unavailable) {
    return std::make_unique<TWebView2Engine>(parent, session, std::move(unavailable));
}

// What the view reports, turned into the engine's events: the view made or failed, navigations
// started and completed (with the program's own loads and failed pages told apart), script
// dialogs, downloads, the title, the browser process ending, the frame script's messages, full
// screen, zoom and accelerator keys.
#include "platform/win32/webview2/WebView2EngineImpl.h"

namespace webview2 {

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

} // namespace

void TWebView2Engine::Created(bool ok) {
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

void TWebView2Engine::NavigationStarting(const TWebView2Navigation &n, bool &cancel) {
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

void TWebView2Engine::NavigationCompleted(unsigned long long id, const std::string &url, bool top,
                                          bool success, int status) {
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

void TWebView2Engine::ScriptDialog(const TWebView2Dialog &dialog, TWebView2DialogAnswer &answer) {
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
    Safely(ask);
    answer.Accepted = given.Accepted;
    answer.Text = given.Text;
    FDialogs.Answered(turn, given.StopMore);
}

void TWebView2Engine::DownloadStarting(const TWebView2Download &d,
                                       TWebView2DownloadAnswer &answer) {
    Safely([&] { FDownloads.Starting(d, answer); });
}

void TWebView2Engine::DownloadProgress(int id, long long received, long long total) {
    Safely([&] { FDownloads.Progress(id, received, total); });
}

void TWebView2Engine::DownloadEnded(int id, bool whole, const std::string &) {
    Safely([&] { FDownloads.Ended(id, whole); });
}

void TWebView2Engine::TitleChanged(const std::string &title) {
    Raise([&] { FEvents->TitleChange(title); });
}

void TWebView2Engine::ProcessFailed(TWebView2ProcessFailure failure) {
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

void TWebView2Engine::WebMessage(const std::string &message, const std::string &source) {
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

void TWebView2Engine::FullScreenElementChanged(bool fullScreen) {
    FPageFullScreen = fullScreen;
    Raise([&] { FEvents->PageFullScreenChanged(fullScreen); });
}

void TWebView2Engine::ZoomAsked(int steps) {
    Raise([&] { FEvents->ZoomWheel(steps); });
}

bool TWebView2Engine::AcceleratorKey(const TWebView2Key &key) {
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

bool TWebView2Engine::WithholdsCommandOf(const TWebView2Key &key) {
    if (key.Message != WM_KEYDOWN && key.Message != kSysKeyDown)
        return false;
    TEngineKey k;
    k.VirtualKey = key.VirtualKey;
    k.Ctrl = GetKeyState(VK_CONTROL) < 0;
    k.Alt = key.Message == kSysKeyDown || GetKeyState(VK_MENU) < 0;
    k.Shift = GetKeyState(VK_SHIFT) < 0;
    return k.VirtualKey != kBack && IsEngineCommandKey(k);
}

} // namespace webview2

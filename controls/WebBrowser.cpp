/*
 * Forwards the control's calls to a web engine and raises the engine's events as the control's
 * own; while no engine is set, calls do nothing or answer a default. The engine arrives through
 * PeerCreated or SetEngine, and replacing it detaches the old one first. Of the settings meant for
 * the engine, only mute and hidden pace are remembered for a later one; addresses, scripts and
 * zoom sent without an engine are dropped. Ended page processes and failed loads are dealt with
 * here and raise no event to the form.
 */
#include "controls/WebBrowser.h"

#include "controls/LoadErrorPage.h"
#include "platform/Windows.h"

TWebBrowser::TWebBrowser(TComponent *AOwner) : TWinControl(AOwner) {
    SetColor(clBlack);
}

TWebBrowser::~TWebBrowser() {
    // The engine holds this object as its event sink, so the link is cut before the members and
    // handlers its events use are destroyed.
    if (FEngine)
        FEngine->SetEvents(nullptr);
}

std::unique_ptr<IControlPeer> TWebBrowser::NewPeer(IBackend &backend) {
    std::unique_ptr<IBrowserPeer> peer = backend.CreateBrowserPeer(this);
    FBrowserPeer = peer.get();
    return peer;
}

void TWebBrowser::PeerCreated() {
    // An engine given to SetEngine before the window existed stays in use; the peer's own is taken
    // only when there is none.
    if (!FEngine)
        SetEngine(FBrowserPeer->WebEngine());
}

void TWebBrowser::SetEngine(IWebEngine *engine) {
    if (FEngine)
        FEngine->SetEvents(nullptr);
    FEngine = engine;
    if (FEngine) {
        FEngine->SetEvents(this);
        FEngine->SetKeepsPaceHidden(FKeepsPaceHidden);
        FEngine->SetMuted(FMuted);
    }
}

void TWebBrowser::Navigate(const std::string &URL) {
    TWebRequest r;
    r.Url = URL;
    Navigate(r);
}

void TWebBrowser::Navigate(const TWebRequest &Request) {
    if (FEngine)
        FEngine->Navigate(Request);
}

void TWebBrowser::Stop() {
    if (FEngine)
        FEngine->Stop();
}

bool TWebBrowser::Busy() const {
    return FEngine && FEngine->Busy();
}

std::string TWebBrowser::LocationURL() const {
    return FEngine ? FEngine->LocationURL() : "";
}

bool TWebBrowser::BrowserVisible() const {
    return FEngine ? FEngine->PageVisible() : true;
}

void TWebBrowser::SetBrowserVisible(bool visible) {
    if (FEngine)
        FEngine->SetPageVisible(visible);
}

bool TWebBrowser::HasDocument() const {
    return FEngine && FEngine->HasDocument();
}

void TWebBrowser::ExecScript(const std::string &Script) {
    if (FEngine)
        FEngine->RunScript(Script);
}

std::string TWebBrowser::DocumentTitle() const {
    return FEngine ? FEngine->Title() : "";
}

IOleInPlaceActiveObject *TWebBrowser::ActiveObject() const {
    return FEngine ? FEngine->ActiveObject() : nullptr;
}

void TWebBrowser::SetKeepsPaceHidden(bool keep) {
    FKeepsPaceHidden = keep;
    if (FEngine)
        FEngine->SetKeepsPaceHidden(keep);
}

void TWebBrowser::SetMuted(bool muted) {
    FMuted = muted;
    if (FEngine)
        FEngine->SetMuted(muted);
}

// Without an engine the callback runs before this returns, with empty bytes.
void TWebBrowser::Snapshot(std::function<void(std::string png)> done) {
    if (FEngine)
        FEngine->Snapshot(std::move(done));
    else
        done({});
}

void TWebBrowser::BeforeNavigate(const TWebFrame &frame, TWebRequest &request, bool &cancel) {
    if (OnBeforeNavigate2)
        OnBeforeNavigate2(this, frame, request, cancel);
}

void TWebBrowser::NavigateComplete(const TWebFrame &frame, const std::string &url) {
    // Frame loads and about:blank leave the flag set. Any other top page means the crash page is
    // gone, so a later crash must go by the live address again.
    if (frame.IsTop && url != "about:blank")
        FShowingCrashPage = false;
    if (OnNavigateComplete2)
        OnNavigateComplete2(this, frame, url);
}

void TWebBrowser::DocumentComplete(const TWebFrame &frame, const std::string &url) {
    if (OnDocumentComplete)
        OnDocumentComplete(this, frame, url);
}

void TWebBrowser::DownloadComplete() {
    if (OnDownloadComplete)
        OnDownloadComplete(this);
}

void TWebBrowser::TitleChange(const std::string &title) {
    if (OnTitleChange)
        OnTitleChange(this, title);
}

void TWebBrowser::ProcessEnded() {
    if (!FEngine)
        return;
    // While the crash page shows, the engine's location need not be the page that was lost, so the
    // saved address is used.
    std::string address = FShowingCrashPage ? FCrashedAddress : LocationURL();
    // A view that had nothing loaded (a window not yet in use shares its process with the
    // one that crashed) only needs its empty document back; it has no page to lose.
    if (address.empty() || address == "about:blank") {
        Navigate("about:blank");
        return;
    }
    // The reload sends only the address: the method, body and headers of the request that first
    // opened the page are not replayed.
    if (FRecovery.ProcessEnded(GetTickCount()) == TCrashAction::Reload) {
        Navigate(address);
    } else {
        FCrashedAddress = address;
        FShowingCrashPage = true;
        FEngine->LoadHtml(CrashPage(address));
    }
}

std::optional<std::string> TWebBrowser::LoadFailed(const std::string &url, TLoadFailure failure) {
    return LoadErrorPage(url, failure, FErrorPageScript);
}

void TWebBrowser::ExitPageFullScreen() {
    if (FEngine)
        FEngine->ExitPageFullScreen();
}

void TWebBrowser::SetZoomPercent(int percent) {
    if (FEngine)
        FEngine->SetZoomPercent(percent);
}

int TWebBrowser::ZoomPercent() const {
    return FEngine ? FEngine->ZoomPercent() : 100;
}

void TWebBrowser::PageFullScreenChanged(bool fullScreen) {
    if (OnFullScreenChange)
        OnFullScreenChange(this, fullScreen);
}

void TWebBrowser::ZoomWheel(int steps) {
    if (OnZoomWheel)
        OnZoomWheel(this, steps);
}

/*
 * Carries out what the program asks of a WebView2 view: loading addresses, forms and HTML, running
 * scripts, showing and sizing. Loads asked for before the view is ready wait in FBacklog, and
 * Created replays them in order. A load of the program's own leaves its kind in FInternal before
 * the host is called; the next top-level NavigationStarting takes it from there and so knows what
 * to report.
 */
#include "platform/win32/webview2/WebView2EngineImpl.h"

namespace webview2 {

TPageDialogBox &DialogBox() {
    static TPageDialogBox box;
    return box;
}

// The frame script posts through window.webkit.messageHandlers.<channel>; the view offers
// window.chrome.webview instead, so an object of that shape is made over it first. The page
// shares this world with it: what the page posts this way counts only as the top document's
// word (see WebMessage).
std::string DocumentScript() {
    // Runs only where window.webkit is absent, so an existing object of that name is not replaced.
    const std::string channel = std::string("window.webkit.messageHandlers.") + kFrameScriptChannel;
    return std::string("(function(){try{if(!window.webkit&&window.chrome&&window.chrome.webview){"
                       "window.webkit={messageHandlers:{") +
           kFrameScriptChannel + ":{}}};" + channel +
           ".postMessage=function(m){window.chrome.webview.postMessage(m);};}}catch(e){}})();\n" +
           std::string(FrameScript().data());
}

void TWebView2Engine::Navigate(const TWebRequest &request) {
    if (!FReady) {
        FBacklog.push_back({false, request, {}});
        return;
    }
    // A form reported by the page being left would otherwise be attached to this navigation by
    // NavigationStarting.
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
            // With this mark the replay page raises neither BeforeNavigate nor DocumentComplete;
            // the navigation its submit starts raises them.
            FInternal = TInternal::Replay;
            FHost.NavigateToString(FormReplayPage(request));
        }
    } else {
        FHost.Navigate(request.Url);
    }
}

void TWebView2Engine::Stop() {
    // Without this, Created would still start loads that were asked for before the stop.
    FBacklog.clear();
    FAsked = false;
    FHost.Stop();
}

std::string TWebView2Engine::LocationURL() const {
    return FErrorUrl.empty() ? FHost.Source() : FErrorUrl;
}

void TWebView2Engine::RunScript(const std::string &script) {
    // Unlike loads, a script asked for before the view is ready is dropped, not queued.
    if (FReady)
        FHost.ExecuteScript(script);
}

void TWebView2Engine::SetPageVisible(bool visible) {
    // Kept as well as passed on, since Created applies it again to a view made after the browser
    // process ended.
    FPageVisible = visible;
    FHost.SetVisible(visible);
}

void TWebView2Engine::LoadHtml(const std::string &html) {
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

void TWebView2Engine::SetKeepsPaceHidden(bool keep) {
    FKeepsPaceHidden = keep;
    FHost.SetKeepsPaceHidden(keep);
}

void TWebView2Engine::SetMuted(bool muted) {
    FMuted = muted;
    FHost.SetMuted(muted);
}

void TWebView2Engine::Snapshot(std::function<void(std::string)> done) {
    FHost.CapturePreview(std::move(done));
}

void TWebView2Engine::ExitPageFullScreen() {
    if (FPageFullScreen)
        FHost.ExecuteScript(kExitPageFullScreenScript);
}

void TWebView2Engine::SetBounds(int left, int top, int width, int height) {
    FHost.SetBounds(left, top, width, height);
}

void TWebView2Engine::ShowErrorPage(const std::string &url, const std::string &html) {
    FInternal = TInternal::ErrorPage;
    // Survives the error page's own start, as NavigationStarting returns for ErrorPage before it
    // clears the address; LocationURL answers with it meanwhile.
    FErrorUrl = url;
    FHost.NavigateToString(html);
}

} // namespace webview2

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
    // The engine's constructor checks for a box once, but ScriptDialog looks it up at each
    // question; if emptied in between, the question comes back not accepted.
    webview2::DialogBox() = std::move(box);
}

std::unique_ptr<IWebView2View> CreateWebView2View(void *parent, TWebView2Session &session,
                                                  std::function<void()> unavailable) {
    return std::make_unique<webview2::TWebView2Engine>(parent, session, std::move(unavailable));
}

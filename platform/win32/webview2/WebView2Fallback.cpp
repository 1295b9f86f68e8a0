/*
 * Passes a browser peer's calls to whichever engine FEngine holds and replaces that engine at most
 * once, when the WebView2 view calls back to give way. Bounds and visibility are also recorded on
 * their way through, since the swap takes those two from here and asks the old view for the rest.
 * The swap sets up the new engine fully, makes it current, then replays what the old view had not
 * carried out.
 */
#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2View.h"

#include <array>
#include <memory>
#include <utility>

namespace {

// The engine a browser peer holds: WebView2 while it works, the system control once it does
// not. The engine that gave way is kept until the peer goes, since it gives way from inside
// one of its own calls.
class TFallingBackEngine final : public IWin32WebEngine {
public:
    TFallingBackEngine(void *parent, TWebView2Session &session, TFallbackEngineFactory fallback)
        : FParent(parent), FFallback(std::move(fallback)) {
        auto engine = CreateWebView2View(parent, session, [this] { GiveWay(); });
        // Taken before the move below, which leaves engine null.
        FWebView2 = engine.get();
        // The view may have failed already, inside the constructor (a runtime that cannot
        // start fails at once); the engine is in place before that is acted on.
        FEngine = std::move(engine);
        // Runs the swap that GiveWay put off while FEngine was still null.
        if (FGiveWayPending)
            GiveWay();
    }

    void SetEvents(IWebEngineEvents *events) override { FEngine->SetEvents(events); }
    void Navigate(const TWebRequest &request) override { FEngine->Navigate(request); }
    void Stop() override { FEngine->Stop(); }
    bool Busy() const override { return FEngine->Busy(); }
    std::string LocationURL() const override { return FEngine->LocationURL(); }
    std::string Title() const override { return FEngine->Title(); }
    bool HasDocument() const override { return FEngine->HasDocument(); }
    void RunScript(const std::string &script) override { FEngine->RunScript(script); }
    void SetPageVisible(bool visible) override {
        FVisible = visible;
        FEngine->SetPageVisible(visible);
    }
    bool PageVisible() const override { return FEngine->PageVisible(); }
    IOleInPlaceActiveObject *ActiveObject() override { return FEngine->ActiveObject(); }
    void LoadHtml(const std::string &html) override { FEngine->LoadHtml(html); }
    void SetKeepsPaceHidden(bool keep) override { FEngine->SetKeepsPaceHidden(keep); }
    void ExitPageFullScreen() override { FEngine->ExitPageFullScreen(); }
    void SetMuted(bool muted) override { FEngine->SetMuted(muted); }
    void Snapshot(std::function<void(std::string)> done) override {
        FEngine->Snapshot(std::move(done));
    }
    void SetZoomPercent(int percent) override { FEngine->SetZoomPercent(percent); }
    int ZoomPercent() const override { return FEngine->ZoomPercent(); }
    void SetBounds(int left, int top, int width, int height) override {
        FBounds = {{left, top, width, height}};
        FEngine->SetBounds(left, top, width, height);
    }
    bool Created() const override { return FEngine->Created(); }
    IWebBrowserHostEvents &ControlEvents() override { return FEngine->ControlEvents(); }
    void TakeFocus() override { FEngine->TakeFocus(); }

private:
    void GiveWay() {
        if (!FEngine) {
            // The callback came from inside CreateWebView2View, so there is no engine to replace
            // yet; the constructor calls again once there is.
            FGiveWayPending = true;
            return;
        }
        // FWebView2 is null after the first attempt, so a repeated report does nothing. With no
        // fallback factory the WebView2 view stays current.
        if (!FWebView2 || !FFallback)
            return;
        IWebView2View &old = *FWebView2;
        // Cleared before the factory runs, so a report arriving meanwhile cannot start a second
        // swap. If the factory returns null, the old engine stays in FEngine and no later report
        // tries again.
        FWebView2 = nullptr;
        std::unique_ptr<IWin32WebEngine> next = FFallback(FParent);
        if (!next)
            return;
        next->SetEvents(old.Events());
        next->SetBounds(FBounds[0], FBounds[1], FBounds[2], FBounds[3]);
        next->SetPageVisible(FVisible);
        next->SetKeepsPaceHidden(old.KeepsPaceHidden());
        next->SetZoomPercent(old.ZoomPercent());
        next->SetMuted(old.Muted());
        // Taken while FEngine is still the old view; the replay below must reach the new one, so
        // it waits for the exchange.
        const auto backlog = old.TakeBacklog();
        FRetired = std::exchange(FEngine, std::move(next));
        for (const auto &ask : backlog) {
            if (ask.Html)
                FEngine->LoadHtml(ask.Text);
            else
                FEngine->Navigate(ask.Request);
        }
    }

    void *FParent;
    TFallbackEngineFactory FFallback;
    std::unique_ptr<IWin32WebEngine> FEngine;
    std::unique_ptr<IWin32WebEngine> FRetired;
    // Not owning: it points at the object FEngine owns, and is non-null only while a swap is still
    // possible.
    IWebView2View *FWebView2 = nullptr;
    bool FGiveWayPending = false;
    bool FVisible = true;
    std::array<int, 4> FBounds{};
};

} // namespace

std::unique_ptr<IWin32WebEngine> CreateWebView2Engine(void *parent, TWebView2Session &session,
                                                      TFallbackEngineFactory fallback) {
    // The constructor may already have swapped engines, so the caller can receive an object that
    // runs on the fallback from the start.
    return std::make_unique<TFallingBackEngine>(parent, session, std::move(fallback));
}

#pragma once
// The browser control the forms use: a windowed control around a web engine, with the
// operations and events the forms are written against. The engine comes from the platform
// backend, or from a test that scripts one.

#include "controls/CrashRecovery.h"
#include "platform/Controls.h"
#include "platform/web/WebEngine.h"

#include <functional>
#include <string>

class TWebBrowser : public TWinControl, private IWebEngineEvents {
public:
    explicit TWebBrowser(TComponent *AOwner);
    ~TWebBrowser() override;

    // Opens an address.
    void Navigate(const std::string &URL);
    // Replays a request: method, body and headers as given.
    void Navigate(const TWebRequest &Request);
    void Stop();
    bool Busy() const;
    std::string LocationURL() const;
    // The browser object's own visibility: hides the page, not the control's window.
    bool BrowserVisible() const;
    void SetBrowserVisible(bool visible);
    // True when there is a page document to run scripts in.
    bool HasDocument() const;
    // Runs script text in the top page's window.
    void ExecScript(const std::string &Script);
    std::string DocumentTitle() const;
    // The engine's in-place active object (its accelerator translation); null when the engine
    // offers none.
    IOleInPlaceActiveObject *ActiveObject() const;
    // Whether the page keeps its timers' pace while the control's window cannot be seen. Off
    // by default: a page nobody looks at may be slowed down to spare the player's machine.
    void SetKeepsPaceHidden(bool keep);
    // Silences the page's sound (IWebEngine::SetMuted); kept for an engine set later.
    void SetMuted(bool muted);
    bool Muted() const { return FMuted; }
    // A picture of what the page shows, as PNG bytes (IWebEngine::Snapshot); empty without an
    // engine or when the engine could not take one.
    void Snapshot(std::function<void(std::string png)> done);
    // The script of the page shown when a page cannot be loaded; Simplified by default.
    void SetErrorPageScript(TChineseScript script) { FErrorPageScript = script; }

    // Takes the page's element out of its full screen; nothing when none is in it.
    void ExitPageFullScreen();
    // The page's zoom in percent; 100 without an engine.
    void SetZoomPercent(int percent);
    int ZoomPercent() const;

    // For tests: an engine that raises the events by script.
    void SetEngine(IWebEngine *engine);
    IWebEngine *Engine() const { return FEngine; }

    std::function<void(TObject *Sender, const TWebFrame &Frame, TWebRequest &Request, bool &Cancel)>
        OnBeforeNavigate2;
    std::function<void(TObject *Sender, const TWebFrame &Frame, const std::string &URL)>
        OnNavigateComplete2;
    std::function<void(TObject *Sender, const TWebFrame &Frame, const std::string &URL)>
        OnDocumentComplete;
    TNotifyEvent OnDownloadComplete;
    std::function<void(TObject *Sender, const std::string &Text)> OnTitleChange;
    // The page's element went into full screen (true) or left it (false).
    std::function<void(TObject *Sender, bool FullScreen)> OnFullScreenChange;
    // A Ctrl+wheel turn the page left alone; Steps > 0 zooms in.
    std::function<void(TObject *Sender, int Steps)> OnZoomWheel;

protected:
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;
    void PeerCreated() override;

private:
    void BeforeNavigate(const TWebFrame &frame, TWebRequest &request, bool &cancel) override;
    void NavigateComplete(const TWebFrame &frame, const std::string &url) override;
    void DocumentComplete(const TWebFrame &frame, const std::string &url) override;
    void DownloadComplete() override;
    void TitleChange(const std::string &title) override;
    // A page whose process ended comes back by itself: reloaded once, and after a second end
    // soon after, a page of our own with a button to try again.
    void ProcessEnded() override;
    // A page that cannot be loaded is replaced by a page of our own: what happened, in the
    // player's language, and a button that tries the address again.
    std::optional<std::string> LoadFailed(const std::string &url, TLoadFailure failure) override;
    void PageFullScreenChanged(bool fullScreen) override;
    void ZoomWheel(int steps) override;

    IBrowserPeer *FBrowserPeer = nullptr; // owned as Peer()
    IWebEngine *FEngine = nullptr;
    TCrashRecovery FRecovery;
    // The address the page of our own tries again with, while it is showing.
    std::string FCrashedAddress;
    bool FShowingCrashPage = false;
    bool FKeepsPaceHidden = false;
    bool FMuted = false;
    TChineseScript FErrorPageScript = TChineseScript::Simplified;
};

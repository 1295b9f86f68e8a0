#pragma once
// What the program needs of an embedded web engine. One engine instance lives inside a
// browser control's native window; the engine raises its events on the GUI thread.

#include "platform/LoadError.h"
#include "platform/Types.h"
#include "platform/WebRequest.h"

#include <functional>
#include <string>

// Identifies the frame a navigation or document belongs to.
struct TWebFrame {
    const void *Id = nullptr;
    bool IsTop = true;
};

// How long a page may go on not answering, after the engine has reported it, before its
// process is ended and the page treated as crashed. A game page can block for a few seconds
// on its own (decoding a large map, compiling a big script on a busy machine) and should not
// lose its state for that; a page frozen for longer than this is not coming back, and players
// would close the window themselves well before a minute.
inline constexpr unsigned kUnresponsiveGraceSeconds = 10;

class IWebEngineEvents {
public:
    virtual ~IWebEngineEvents() = default;
    // Before every navigation of the page or of a frame; setting cancel keeps the engine
    // from making it. Navigate and Stop may be called from inside.
    virtual void BeforeNavigate(const TWebFrame &frame, TWebRequest &request, bool &cancel) = 0;
    // A navigation has been committed (or has ended on an error page).
    virtual void NavigateComplete(const TWebFrame &frame, const std::string &url) = 0;
    // A document or frame has finished loading.
    virtual void DocumentComplete(const TWebFrame &frame, const std::string &url) = 0;
    // A load of the top page has ended: finished, stopped or failed.
    virtual void DownloadComplete() = 0;
    virtual void TitleChange(const std::string &title) = 0;
    // The page's web-content process has ended: it crashed, was killed, ran out of memory, or
    // was ended because it stopped answering. The view shows nothing until it loads again.
    virtual void ProcessEnded() {}
    // The top page could not be loaded. The handler may show a page of its own in its place
    // (IWebEngine::ShowLoadError); otherwise the engine shows its own. A failing picture,
    // script or frame inside a page is not reported, nor a load the program cancelled.
    virtual void LoadFailed(const std::string &url, TLoadFailure failure) {
        (void)url;
        (void)failure;
    }
};

// The engine's handling of command keys: what it does with a key that the page itself left
// alone. Here that is the desktop's key bindings for the window around the page (moving the
// focus by Tab or the arrow keys, mnemonics), which a key handed over by dialog-message
// processing does not reach otherwise.
class IOleInPlaceActiveObject {
public:
    virtual ~IOleInPlaceActiveObject() = default;
    // Lets a key message on to those bindings should the page not use it; 0 when taken.
    virtual long TranslateAccelerator(const MSG &msg) = 0;
};

class IWebEngine {
public:
    virtual ~IWebEngine() = default;
    virtual void SetEvents(IWebEngineEvents *events) = 0;
    virtual void Navigate(const TWebRequest &request) = 0;
    virtual void Stop() = 0;
    virtual bool Busy() const = 0;
    virtual std::string LocationURL() const = 0;
    virtual std::string Title() const = 0;
    // True once a document exists to run scripts in.
    virtual bool HasDocument() const = 0;
    // Runs script text in the top page. Scripts run in the order they were given.
    virtual void RunScript(const std::string &script) = 0;
    // Hides or shows the page itself (not the control's window).
    virtual void SetPageVisible(bool visible) = 0;
    virtual bool PageVisible() const = 0;
    // The engine's in-place active object, for its accelerator translation; none by default.
    virtual IOleInPlaceActiveObject *ActiveObject() { return nullptr; }
    // Shows a page of the program's own, given as HTML, under about:blank.
    virtual void LoadHtml(const std::string &html) { (void)html; }
    // Shows a page of the program's own, given as HTML, in place of a top page that failed to
    // load, under that page's address (as an error page: going back or reloading tries the
    // address). Only from inside IWebEngineEvents::LoadFailed.
    virtual void ShowLoadError(const std::string &url, const std::string &html) {
        (void)url;
        (void)html;
    }
    // Whether the page's timers keep their pace while the view cannot be seen (its window
    // hidden, minimised or covered). Engines slow the timers of a hidden page to once a second
    // by default, which suits a page nobody is using but stalls a game that plays on.
    // Animation frames may still pause while nothing is seen.
    virtual void SetKeepsPaceHidden(bool keep) { (void)keep; }
    // Silences the page's sound, or gives it back. The page plays on as before; only what
    // reaches the speakers changes, so a game's music is where it was when the sound returns.
    // An engine with no way to silence its pages ignores this.
    virtual void SetMuted(bool muted) { (void)muted; }
    // Takes a picture of what the view shows of the page (its visible part at the view's
    // size, nothing of the program's own chrome) and hands it to done as PNG bytes, on the GUI
    // thread, at once or later. Empty bytes when the engine could not take one.
    virtual void Snapshot(std::function<void(std::string png)> done) { done({}); }
};

// Which engine shows the program's pages, as one line for the version label's tooltip
// ("WebView2 120.0.2210.91", "WebBrowser control"); empty where the backend does not say. The
// backend sets it once it knows, and again should the pages move to another engine.
void SetWebEngineInUse(const std::string &description);
const std::string &WebEngineInUse();
// Told each time it is set (the version label follows it); one listener, replaced by the next.
void SetWebEngineInUseListener(std::function<void()> listener);

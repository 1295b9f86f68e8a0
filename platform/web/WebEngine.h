#pragma once
// What the program needs of an embedded web engine. One engine instance lives inside a
// browser control's native window; the engine raises its events on the GUI thread.

#include "platform/Types.h"
#include "platform/web/LoadError.h"
#include "platform/web/WebRequest.h"

#include <functional>
#include <optional>
#include <string>

// Identifies the frame a navigation, document or report comes from, as the engine tells it
// (never as a page says): for a navigation, the frame that started it.
struct TWebFrame {
    const void *Id = nullptr;
    bool IsTop = true;
    // The origin of the frame's document (scheme://host[:port]); empty where the engine
    // cannot tell. A top frame's is the view's own page.
    std::string Origin;
};

// How long a page may go on not answering, after the engine has reported it, before its
// process is ended and the page treated as crashed. A game page can block for a few seconds
// on its own (decoding a large map, compiling a big script on a busy machine) and should not
// lose its state for that; a page frozen for longer than this is not coming back, and players
// would close the window themselves well before a minute.
inline constexpr unsigned kUnresponsiveGraceSeconds = 10;

// The events of one view, raised on the GUI thread. At the end of a load of the top page every
// engine raises them in one order: NavigateComplete once the page has committed (an engine that
// sees the commit apart from the end raises it then), then DownloadComplete, then
// DocumentComplete for the same address (RaiseLoadEnd); a frame's document raises
// DocumentComplete alone. A page of the program's own (LoadHtml, or the page LoadFailed
// returns) ends the same way, under about:blank or the failed address.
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
    // The top page could not be loaded. The answer is the page to show in its place, as HTML,
    // under the failing address (as an error page: going back or reloading tries the address
    // again); none leaves the engine's own. A failing picture, script or frame inside a page is
    // not reported, nor a load the program cancelled.
    virtual std::optional<std::string> LoadFailed(const std::string &url, TLoadFailure failure) {
        (void)url;
        (void)failure;
        return std::nullopt;
    }
    // The page's element has gone into full screen (the page's Fullscreen API), or has left it
    // (Escape, the page's exitFullscreen(), the page going away). The engine lets the element
    // fill the view; how much of the screen the view gets is up to the window around it.
    virtual void PageFullScreenChanged(bool fullScreen) { (void)fullScreen; }
    // The player turned the wheel with Ctrl held over the page and the page left the turn
    // alone (it did not call preventDefault): the window's zoom. steps > 0 zooms in.
    // Engines raise it only for a turn they saw themselves, never for a page's say-so.
    virtual void ZoomWheel(int steps) { (void)steps; }
};

// The end of a top page's load after its commit: DownloadComplete, then DocumentComplete.
void RaiseLoadEnd(IWebEngineEvents &events, const TWebFrame &top, const std::string &url);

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
    // Whether the page's timers keep their pace while the view cannot be seen (its window
    // hidden, minimised or covered). Engines slow the timers of a hidden page to once a second
    // by default, which suits a page nobody is using but stalls a game that plays on.
    // Animation frames may still pause while nothing is seen.
    virtual void SetKeepsPaceHidden(bool keep) { (void)keep; }
    // Takes the page's element out of its full screen, as Escape would; nothing when none is
    // in it. The engine reports the leave through PageFullScreenChanged.
    virtual void ExitPageFullScreen() {}
    // The page's zoom, in percent of its own size (100 is the page as it is). Engines without
    // a zoom keep 100.
    virtual void SetZoomPercent(int percent) { (void)percent; }
    virtual int ZoomPercent() const { return 100; }
    // Silences the page's sound, or gives it back. The page plays on as before; only what
    // reaches the speakers changes, so a game's music is where it was when the sound returns.
    // An engine with no way to silence its pages ignores this.
    virtual void SetMuted(bool muted) { (void)muted; }
    // Takes a picture of what the view shows of the page (its visible part at the view's
    // size, nothing of the program's own chrome) and hands it to done as PNG bytes, on the GUI
    // thread, at once or later. Empty bytes when the engine could not take one.
    virtual void Snapshot(std::function<void(std::string png)> done) { done({}); }
};

// The script that takes a page's element out of its full screen, for engines whose page runs
// it as the page's own exitFullscreen() would.
inline constexpr const char *kExitPageFullScreenScript =
    "if(document.fullscreenElement)document.exitFullscreen();";

// Which engine shows the program's pages, as one line for the version label's tooltip
// ("WebView2 120.0.2210.91", "WebBrowser control"); empty where the backend does not say. The
// backend sets it once it knows, and again should the pages move to another engine.
void SetWebEngineInUse(const std::string &description);
const std::string &WebEngineInUse();
// Told each time it is set (the version label follows it); one listener, replaced by the next.
void SetWebEngineInUseListener(std::function<void()> listener);

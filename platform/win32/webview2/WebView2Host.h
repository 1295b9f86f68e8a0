#pragma once
// A WebView2 view hosted in a window of ours, and the environment all of the program's views
// share.
//
// Implements: the environment started once (its user-data folder gives every view the same
// cookies: the launcher, the game window and the windows pages open), a controller made in
// the parent window with its view's settings (no context menu, no developer tools), a script
// run in every document before the page's own; navigation plain, to HTML text, or with method,
// headers and body (a web-resource request); Stop, Reload, script, bounds and visibility; the
// view's navigation, title, process, web-message and accelerator-key events in plain types;
// windows that pages ask for, opened as plain top-level windows of the same environment (so
// sharing the login), sized as the engine decides, titled by their page, closed when the page
// closes them; the keyboard focus passed to the page, and the view told when its top-level
// window moves (so the page's drop-down lists open where the page is); a view whose browser process
// ended made anew in the same window; clearing the profile's cached data by kind. the page's script
// dialogs and downloads handed to the events when the program asks for them (the download saved
// where the events say, its progress and end reported). Does not: map the events onto IWebEngine
// (WebView2Engine.h does, with platform types), nor show any box itself.
//
// Like WebBrowserHost.h, this header holds no windows.h and no platform/ header: COM objects
// and window handles pass as opaque pointers, so the platform-side engine can include it.

#include "platform/web/WebRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A window a page asks for, and where it goes.
struct TWebView2NewWindow {
    std::string Url;
    bool HasSize = false, HasPosition = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TWebView2Bounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Placed = false; // false: where the desktop puts new windows
};

// The environment of the WebView2 runtime, started once and shared by every view.
class TWebView2Session {
public:
    // Starts creating the environment: gets the runtime's completion handler (an
    // ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *) and returns the HRESULT of
    // the start. The handler is called later with the environment, or with an error.
    using TStart = std::function<long(void *completedHandler)>;
    // description names the runtime for the version label ("WebView2 120.0.2210.91").
    TWebView2Session(TStart start, std::string description);
    ~TWebView2Session();
    TWebView2Session(const TWebView2Session &) = delete;
    TWebView2Session &operator=(const TWebView2Session &) = delete;

    // Calls done with the environment (an ICoreWebView2Environment *) once it exists, or with
    // null once it is known that it cannot be made; at once when that is already decided. The
    // first call starts the environment.
    void WhenStarted(std::function<void(void *environment)> done);
    // The runtime did not work (its environment could not be made, or a view could not be made
    // in it). Told once to OnFailed; from then on Failed() is true.
    void ReportFailure();
    bool Failed() const;
    // The environment's browser process has ended: the next WhenStarted starts a new one.
    void EnvironmentLost(void *environment);
    const std::string &Description() const;
    std::function<void()> OnFailed;
    // Where a window a page asks for goes; without it, the desktop's default place and size.
    std::function<TWebView2Bounds(const TWebView2NewWindow &)> PlaceNewWindow;

    // The views alive (ICoreWebView2 *), for what belongs to the profile as a whole.
    void ViewMade(void *view);
    void ViewGone(void *view);

    // The kinds of data the cache cleaner removes (COREWEBVIEW2_BROWSING_DATA_KINDS flags):
    // the HTTP disk cache and the pages' cache storage, never the cookies, so the player's
    // login survives a cleaning.
    static int CacheKinds();
    // Clears those kinds from the profile; done gets true once the runtime has cleared them,
    // false when it cannot (no view yet, a runtime too old to clear by kind, or a refusal).
    void ClearCache(std::function<void(bool)> done);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A navigation as the view reports it before it starts.
struct TWebView2Navigation {
    unsigned long long Id = 0;
    std::string Url;
    std::string Headers; // "Name: value" lines ended by CRLF
    bool TopLevel = true;
    bool Redirected = false;
};

// A key the view offers its host before the page gets it (keys with Ctrl or Alt, function
// keys and the like): the system's key message, virtual key and lParam.
struct TWebView2Key {
    unsigned Message = 0; // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
    unsigned VirtualKey = 0;
    long LParam = 0;
};

// A page's script dialog (alert, confirm, prompt, the leave-page question), and the answer.
struct TWebView2Dialog {
    int Kind = 0; // COREWEBVIEW2_SCRIPT_DIALOG_KIND: alert, confirm, prompt, before-unload
    std::string Uri, Message, DefaultText;
};
struct TWebView2DialogAnswer {
    bool Accepted = false;
    std::string Text; // a prompt's answer
};

// A download a page starts, and where it goes.
struct TWebView2Download {
    int Id = 0; // the program's number for it, in its progress and end
    std::string Uri;
    std::string SuggestedPath; // the runtime's choice of file, whose name the server suggested
    long long TotalBytes = -1; // -1 when the server did not say
};
struct TWebView2DownloadAnswer {
    bool Cancel = true;
    std::string Path; // the file to save to, when not cancelled
};

// The ProcessFailed kinds, by value.
enum class TWebView2ProcessFailure { BrowserExited = 0, RenderExited = 1, RenderUnresponsive = 2 };

// What the view reports, on the thread that made the host.
class IWebView2HostEvents {
public:
    virtual ~IWebView2HostEvents() = default;
    // The controller exists (ok) or could not be made; told again after a browser process
    // that ended has been replaced.
    virtual void Created(bool ok) = 0;
    virtual void NavigationStarting(const TWebView2Navigation &navigation, bool &cancel) = 0;
    // status is the COREWEBVIEW2_WEB_ERROR_STATUS of a failed navigation.
    virtual void NavigationCompleted(unsigned long long id, const std::string &url, bool topLevel,
                                     bool success, int status) = 0;
    virtual void TitleChanged(const std::string &title) = 0;
    virtual void ProcessFailed(TWebView2ProcessFailure failure) = 0;
    // A string the top document posted with chrome.webview.postMessage.
    // A message the top document posted (chrome.webview.postMessage), with the address of the
    // document that posted it as the runtime tells it.
    virtual void WebMessage(const std::string &message, const std::string &source) = 0;
    // True when the program took the key: the page and the view then never see it.
    virtual bool AcceleratorKey(const TWebView2Key &key) = 0;
    // Only after OwnScriptDialogs(): answered before it returns.
    virtual void ScriptDialog(const TWebView2Dialog &dialog, TWebView2DialogAnswer &answer) = 0;
    // Only after OwnDownloads(): answered before it returns.
    virtual void DownloadStarting(const TWebView2Download &download,
                                  TWebView2DownloadAnswer &answer) = 0;
    virtual void DownloadProgress(int id, long long received, long long total) = 0;
    // The download has ended: whole in path, or not (interrupted or cancelled).
    virtual void DownloadEnded(int id, bool whole, const std::string &path) = 0;
    // An element of the page has gone into full screen (true) or left it. The runtime lets
    // it fill the view's bounds; making those the screen is the host window's business.
    virtual void FullScreenElementChanged(bool fullScreen) { (void)fullScreen; }
    // The runtime zoomed the page by itself (its Ctrl+wheel, which a page that takes the
    // wheel keeps from it): steps > 0 zooms in. The zoom stays what the program set until the
    // program sets another.
    virtual void ZoomAsked(int steps) { (void)steps; }
};

class TWebView2Host {
public:
    // Makes the controller in parent (an HWND) once the session's environment exists.
    TWebView2Host(void *parent, TWebView2Session &session, IWebView2HostEvents *events);
    ~TWebView2Host();
    TWebView2Host(const TWebView2Host &) = delete;
    TWebView2Host &operator=(const TWebView2Host &) = delete;

    // Runs in every document of the view, top page and frames, before the page's scripts.
    void AddDocumentScript(const std::string &script);
    // The page's script dialogs come to the events (ScriptDialog) instead of the runtime's own.
    void OwnScriptDialogs();
    // The page's downloads come to the events (DownloadStarting and after) instead of the
    // runtime's own download window. Needs a runtime with downloads in its view (version 4).
    void OwnDownloads();

    // Each false when there is no view (yet) or the view refused.
    bool Navigate(const std::string &url);
    bool NavigateToString(const std::string &html);
    // The request as given: method, headers and body. False also where the runtime is too
    // old to take a request of ours.
    bool NavigateRequest(const TWebRequest &request);
    void Stop();
    void Reload();
    void ExecuteScript(const std::string &script);
    // The page as the view shows it, as PNG bytes, to done once the runtime answers (empty when
    // there is no view or the runtime could not take it).
    void CapturePreview(std::function<void(std::string)> done);
    // Stops a download the events were told of (DownloadStarting's id).
    void CancelDownload(int id);
    // The view's address, or the last one it had before its process ended.
    std::string Source() const;
    std::string Title() const;

    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool visible);
    // Whether the view stays visible to the runtime, and so keeps its pace, while the window
    // it is in is hidden or minimised (otherwise it is told it is hidden then).
    void SetKeepsPaceHidden(bool keep);
    // The controller's zoom of the page (1.0 is the page's own size); kept for a view made
    // anew after its browser process ended.
    void SetZoomFactor(double factor);
    double ZoomFactor() const;
    // Silences the page's sound through the runtime's own mute, now and for a view made later.
    void SetMuted(bool muted);
    // Gives the page the keyboard focus (the view's window is not the peer's).
    void Focus();
    // The top-level window the view is in (an HWND), to which its keys are said to go.
    void *RootWindow() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

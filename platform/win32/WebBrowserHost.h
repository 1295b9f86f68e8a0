#pragma once
// The system's WebBrowser control (IWebBrowser2 over MSHTML) hosted in a window of ours.
//
// Implements: the OLE container (client site, in-place site and frame, the document host's
// UI handler with no context menu, no 3D border and scroll bars as set), the DWebBrowserEvents2
// sink, navigation with method, headers and body, Stop, Busy, LocationURL, title, bounds and
// visibility, script through the document, a document of the program's own HTML, and
// accelerator keys for the control without the engine's own commands (BrowserKeys.h); a page's
// new window, the features it set and its closing, reported; alert and confirm (the document
// host's ShowMessage) and prompt (window.prompt answered through window.external) reported for
// the program to answer; script errors kept silent; downloads handed to the program through
// the download-manager service (UrlMonDownload.h).
// Does not: draw anything under Wine (it has no HTML engine here), nor replay a hand-off's
// request or map events onto IWebEngine; the browser peer does that with these plain types.
//
// This header holds no windows.h and no platform/ header, because platform/Types.h declares
// names of its own that windows.h defines as macros. Windows handles and messages pass as
// opaque pointers.

#include "platform/web/WebRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A navigation as BeforeNavigate2 reports it.
struct TBrowserNavigation {
    std::string Url;
    long Flags = 0;
    std::string TargetFrame;
    std::vector<unsigned char> PostData;
    std::string Headers;
    // False for a navigation inside a frame of the page: the control names the frame by its
    // dispatch, and only the top browser's own is the top. A navigation that names no
    // dispatch is not taken for the top's.
    bool TopLevel = true;
    // The navigating frame as the control names it (its dispatch; for identity only), and the
    // address of the document it holds as the control tells it (empty where it cannot).
    const void *Frame = nullptr;
    std::string FrameUrl;
};

class TWebBrowserHost;

// A page asks for a new window (window.open, a link with a target of its own).
struct TBrowserNewWindow {
    // The address asked for (NewWindow3's; NewWindow2, which comes first, does not say).
    std::string Url;
    // The page's own address, from which the request came.
    std::string Referrer;
    unsigned long Flags = 0;
};

// Whether the control marks the request as the first window of a click or key of the
// player's (NWMF_USERINITED and NWMF_FIRST). Only that one opens: a script's window without
// one, and the rest of a burst from one click, do not.
inline bool FirstWindowOfThePlayersAction(const TBrowserNewWindow &request) {
    constexpr unsigned long kUserInitiated = 0x2, kFirstOfTheAction = 0x4;
    return (request.Flags & (kUserInitiated | kFirstOfTheAction)) ==
           (kUserInitiated | kFirstOfTheAction);
}

// A property a page set for its window: window.open's features for a new window, or later
// moveTo and resizeTo. Place and size are screen pixels; the size is the page's content size.
enum class TBrowserWindowSetting { Left, Top, Width, Height, Resizable };

enum class TBrowserMessageKind { Alert, Confirm };

// What the control reports, on the thread that created the host, in the order it reports it.
class IWebBrowserHostEvents {
public:
    virtual ~IWebBrowserHostEvents() = default;
    // Setting cancel keeps the control from making the request.
    virtual void BeforeNavigate2(const TBrowserNavigation &navigation, bool &cancel) = 0;
    virtual void NavigateComplete2(const std::string &url, bool topLevel) = 0;
    virtual void DocumentComplete(const std::string &url, bool topLevel) = 0;
    // Setting cancel refuses the window; setting target to another host lets that host's
    // control load the page instead of a window of the system's own.
    virtual void NewWindow(const TBrowserNewWindow &request, bool &cancel,
                           TWebBrowserHost *&target) = 0;
    // statusCode is an HTTP status or a WinINet/URL moniker error; cancel keeps the control
    // from showing its own error page.
    virtual void NavigateError(const std::string &url, const std::string &frame, long statusCode,
                               bool &cancel) {
        (void)url, (void)frame, (void)statusCode, (void)cancel;
    }
    virtual void TitleChange(const std::string &title) { (void)title; }
    // A window opened for a page: what the page asked of it, as it comes.
    virtual void WindowSetting(TBrowserWindowSetting setting, long value) {
        (void)setting, (void)value;
    }
    // The control wants its window shown (a new window, once it is set up) or hidden.
    virtual void VisibleRequest(bool visible) { (void)visible; }
    // The page closes its window (window.close). Setting cancel keeps the control from doing
    // it itself; the handler closes the window later, outside the control's call.
    virtual void WindowClosing(bool &cancel) { (void)cancel; }
    // alert and confirm. True when the program answered (accepted: OK rather than Cancel);
    // false lets the control show its own box.
    virtual bool ScriptMessage(TBrowserMessageKind kind, const std::string &text, bool &accepted) {
        (void)kind, (void)text, (void)accepted;
        return false;
    }
    // prompt: the text the player gave, or nothing for Cancel.
    virtual std::optional<std::string> ScriptPrompt(const std::string &message,
                                                    const std::string &initial) {
        (void)message, (void)initial;
        return std::nullopt;
    }
};

// A key message as the system queues it, in plain types.
struct TKeyMessage {
    void *Window = nullptr;
    std::uint32_t Message = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::uint32_t Time = 0;
    int X = 0, Y = 0;
};

class TWebBrowserHost {
public:
    // Makes a child window of parent (an HWND) and the control inside it, in-place active.
    // The calling thread must have COM initialised as a single-threaded apartment.
    TWebBrowserHost(void *parent, IWebBrowserHostEvents *events);
    ~TWebBrowserHost();
    TWebBrowserHost(const TWebBrowserHost &) = delete;
    TWebBrowserHost &operator=(const TWebBrowserHost &) = delete;

    // False when the control could not be made; every other call then does nothing.
    bool Created() const;
    // The child window holding the control (an HWND).
    void *Window() const;

    bool Navigate(const std::string &url);
    // A request with a body (or a POST method) is posted with that body; the header text is
    // given to the control as it is ("Name: value" lines ended by CRLF).
    bool Navigate(const TWebRequest &request);
    void Stop();
    bool Busy() const;
    std::string LocationURL() const;
    // The top document's title; empty without a document.
    std::string Title() const;
    // Replaces the top document's content with html (UTF-8). False without a document.
    bool WriteDocument(const std::string &html);
    // True once the control holds an HTML document to run scripts in.
    bool HasDocument() const;
    // Runs JavaScript in the top page's window; false when there is no document or the
    // script could not be run.
    bool ExecScript(const std::string &script);

    void SetBounds(int left, int top, int width, int height);
    void Show();
    void Hide();
    // The control's optical zoom of the page, in percent (the control takes 10..1000). False
    // when the control refuses it (no document yet, or a control without optical zoom).
    bool SetOpticalZoom(int percent);
    // Takes effect for documents loaded after the call.
    void SetScrollBars(bool shown);
    bool ScrollBars() const;

    // Offers a key message (a pointer to a system MSG) to the control's in-place active
    // object (its TranslateAccelerator); true when the control took it. Named apart from the
    // system's call because windows.h makes TranslateAccelerator a macro.
    bool TranslateKeyMessage(const void *message);
    bool TranslateKeyMessage(const TKeyMessage &message);

    // Lets the control be the target of a page's new window (window.open and named targets
    // find it as a browser).
    void RegisterAsBrowser();
    // Offers the control a download manager (an IUnknown, see UrlMonDownload.h); the host takes
    // over the caller's reference.
    void SetDownloadManager(void *manager);

    // The object the control reports its events to (DWebBrowserEvents2, an IDispatch; opaque),
    // for a test that reports as the control would what Wine's control cannot load (frames).
    void *EventSink() const;

    // The control's IDispatch (opaque), to hand to a page asking for a new window.
    void *Application() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Asks the WebBrowser control to give pages of the program exeName (a file name such as
// "tarvessa-launcher.exe") the standards mode of the given engine version (11001: IE11 edge
// mode), under HKCU's FEATURE_BROWSER_EMULATION. False when the value could not be written.
bool SetBrowserEmulation(const std::string &exeName, unsigned long mode = 11001);

// The file name of the running program, for SetBrowserEmulation.
std::string ProgramFileName();

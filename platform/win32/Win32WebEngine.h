#pragma once
// The web engine of the Win32 backend's browser peer: IWebEngine over the system's WebBrowser
// control (TWebBrowserHost).
//
// Implements: navigation (plain, and with method, headers and body), Stop, Busy, LocationURL,
// title, script, page visibility and the control's bounds; the control's BeforeNavigate2,
// NavigateComplete2, DocumentComplete and TitleChange raised as the engine's events in the
// order the other engines raise them (a top page's DownloadComplete before its
// DocumentComplete), with Cancel passed back to the control; a top page whose server cannot be
// reached raised as LoadFailed, and the program's own pages (LoadHtml, the page LoadFailed
// returns: written
// into a blank document, reported under the address they stand for); the control's
// accelerator translation as the engine's active object, without the control's own commands
// that would take the page away (BrowserKeys.h); a page's new window opened as a popup
// (Win32Popup.h).
// Does not yet: tell a crash of the page (the control runs in the program's own process).
//
// Platform types only, like the peers: the host's header holds no windows.h.

#include "platform/web/WebEngine.h"

#include <memory>

class IWebBrowserHostEvents;

class IWin32WebEngine : public IWebEngine {
public:
    // Places the control inside the peer's window (client coordinates of that window).
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    // False when the control could not be made (no COM on this thread, no control on the
    // system); the engine then shows nothing and drops every request.
    virtual bool Created() const = 0;
    // What the engine takes from its control, for tests that play the control's part.
    virtual IWebBrowserHostEvents &ControlEvents() = 0;
    // The peer's window was given the keyboard focus: an engine whose page lives in a window
    // of its own passes it on to the page.
    virtual void TakeFocus() {}
};

// Makes the control as a child of parent (an HWND). The calling thread must have COM
// initialised as a single-threaded apartment (OleInitialize).
std::unique_ptr<IWin32WebEngine> CreateWin32WebEngine(void *parent);

#pragma once
// The web engine of the Win32 backend's browser peer: IWebEngine over the system's WebBrowser
// control (TWebBrowserHost).
//
// Implements: navigation (plain, and with method, headers and body), Stop, Busy, LocationURL,
// script, page visibility and the control's bounds; the control's BeforeNavigate2,
// NavigateComplete2 and DocumentComplete raised as the engine's events in the order the other
// engines raise them (a top page's DownloadComplete before its DocumentComplete), with Cancel
// passed back to the control; a top page whose server cannot be reached raised as LoadFailed.
// Does not yet: titles, the program's own pages (LoadHtml, ShowLoadError: the control shows
// its own error page), accelerator keys, or portal windows for a page's new window (the
// control opens its own).
//
// Platform types only, like the peers: the host's header holds no windows.h.

#include "platform/WebEngine.h"

#include <memory>

class IWin32WebEngine : public IWebEngine {
public:
    // Places the control inside the peer's window (client coordinates of that window).
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    // False when the control could not be made (no COM on this thread, no control on the
    // system); the engine then shows nothing and drops every request.
    virtual bool Created() const = 0;
    // The peer's window was given the keyboard focus: an engine whose page lives in a window
    // of its own passes it on to the page.
    virtual void TakeFocus() {}
};

// Makes the control as a child of parent (an HWND). The calling thread must have COM
// initialised as a single-threaded apartment (OleInitialize).
std::unique_ptr<IWin32WebEngine> CreateWin32WebEngine(void *parent);

#pragma once
// Windows that pages open, for the system's WebBrowser control: a page's window.open or link
// target opens one of the program's own popups, in this process, so the page keeps the
// player's login (the control's cookies and session live in the process).
//
// Implements: a plain, resizable top-level window per new window, at the content size the
// page asked for with window.open's features, otherwise at the popups' size, inside
// the work area (PopupBounds in platform/web/PageDialogs.h); at the place asked for, otherwise the
// desktop's place for new windows; resizable as asked; titled by its page; shown once the
// control has set it up; closed by the player or by the page (window.close); windows it opens
// in turn are popups too. The page's script dialogs and downloads are the program's,
// as in the other windows (Win32PageDialogs.h, Win32Download.h).
// Does not yet: menus, tool or status bars; window features beyond place, size and resizing.
//
// Platform types only: the window's system side is PopupFrame.h.

#include <vector>

class IWebBrowserHostEvents;
class TWebBrowserHost;

// Opens a hidden popup and returns the host whose control is to load the page, or
// null when no window could be made.
TWebBrowserHost *OpenPopup();

// For tests that play the control's part: the popups open now, oldest first.
struct TOpenPopup {
    void *Frame = nullptr; // the top-level window (an HWND)
    IWebBrowserHostEvents *Events = nullptr;
};
std::vector<TOpenPopup> OpenPopups();
void CloseAllPopups();

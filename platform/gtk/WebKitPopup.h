#pragma once
// Windows that pages open, and addresses that leave the engine. Toolkit code only.
//
// Implements: a plain top-level browser window for every window a page asks for (window.open,
// target=_blank), sharing the program's web process and cookies, sized and placed as the page
// asked with window.open's features, otherwise at the popups' size (a link's target
// and a window.open without a size ask for none), always inside the work area (PopupBounds in
// platform/web/PageDialogs.h), resizable as asked, with the page's script dialogs as the
// program's, titled by its page, closing when the page closes it; windows that such a
// window opens in turn; a crash of the shared web process reloads the window's page by the
// browser control's rule (TCrashRecovery), or leaves it empty where that rule would show a
// page of the program's own; addresses in another program's protocol handed to the desktop's
// handler, and a window opened only for one closed.
// Does not yet: track these windows (they are no forms of the program's); menus, tool or
// status bars; window features a page asks for beyond size, place and resizing.

#include "platform/gtk/Compat.h"

// Opens the windows the view's pages ask for as pop-up windows, at most one for each press of
// the player's in the view and none for a script without one (TPopupGate). Call it once per
// view.
void WebKitOpenNewWindowsAsPopups(WebKitWebView *view);

// Whether a window that the view's pages opened (or windows those opened) shows a page of
// another site than the view's own now.
bool WebKitOtherSitesWindowOpen(WebKitWebView *view);

// The program runs a script of its own in the view, which stands for the player's press: the
// forms run one when the player clicks one of their buttons (a portal's link opens a window).
// It lets one window open, as a press in the view would.
void WebKitProgramActsForThePlayer(WebKitWebView *view);

// An address in another program's protocol goes to the desktop's handler for it, as a browser
// would hand it over, and the engine never loads it: the decision is ignored. An address in
// the program's own protocol goes nowhere: only the login page may use it. Returns false,
// deciding nothing, for an address the engine loads itself (see IsWebScheme).
// `newWindowOf`: the view whose page asked for a new window to that address; the handler is
// then started only as often as a window would open (one per press of the player's).
bool WebKitHandOverForeignScheme(const char *uri, WebKitPolicyDecision *decision,
                                 WebKitWebView *newWindowOf = nullptr);

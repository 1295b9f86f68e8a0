#pragma once
// The backend's menus, tray icon, message box and dialog keys. Toolkit code only.
//
// Implements: popup menus built afresh for each popup (captions, shortcut labels, clicks run
// from the loop once the menu has closed); a tray icon on a StatusNotifier host (the item and
// its com.canonical.dbusmenu menu exported over GDBus on the session bus: Activate is the
// click, the menu offers the items) or, where no such host runs, on an XEmbed tray through
// GtkStatusIcon (left click, context menu); whether either kind of tray is there right now;
// losing the tray while shown; the message box (Yes/No or OK, no icon, modal, owned, its loop
// without the application hook); dialog-message processing and the browser's accelerator
// translation (see IsDialogMessage in platform/Windows.h).
// Does not yet: menu separators, sub-menus or check marks; tray hints or balloon messages;
// icon themes (the icon is always the picture given); live menu changes while a
// StatusNotifier host shows the menu (the host is told to fetch it again).

#include "platform/Backend.h"
#include "platform/TrayIcon.h"
#include "platform/gtk/Compat.h"
#include "platform/web/WebEngine.h"

#include <memory>
#include <string>

class TForm;
class TPopupMenu;

void GtkPopupMenu(TPopupMenu &menu, int x, int y);
std::unique_ptr<ITrayPeer> GtkCreateTrayPeer(TTrayIcon *icon);
// Whether an XEmbed system tray runs on the display's screen.
bool GtkXEmbedTrayRunning();
int GtkMessageBox(TForm *owner, const std::string &text, const std::string &caption, UINT type);
// A notice that is not modal (IBackend::ShowNotice).
void GtkShowNotice(TForm *owner, const std::string &title, const std::string &text,
                   const std::string &action, const std::string &close,
                   std::function<void()> onAction);
int GtkIsDialogMessage(HWND dialog, MSG &msg);

// Key bindings of the window around a browser: keys handed over by dialog processing that the
// page leaves alone stop at the browser's box unless the accelerator translation let them on.
void GtkAttachKeyGate(GtkWidget *box);
IOleInPlaceActiveObject *GtkBrowserActiveObject();

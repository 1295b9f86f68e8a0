#pragma once
// The browser control's peer over a WebKitWebView, and the web context every view shares.
// Toolkit code only.
//
// Implements: the browser peer (IBrowserPeer) whose engine (IWebEngine) is the view itself:
// navigation with or without request data, stop, busy, location, title, scripts, the page's
// visibility, the engine's own mute, a PNG snapshot of the view's visible part, and the
// engine's events (see WebKitEngine.cpp for how they map). The web context the views share is
// in WebKitProfile.h, pop-up windows in WebKitPopup.h, the first view and its gate in
// WebKitFirstPage.h, script dialogs and downloads in WebKitDialogs.h.
// Does not yet: printing, or more than one profile per program.

#include "platform/Peers.h"
#include "platform/gtk/Compat.h"

#include <memory>

class TWinControl;

std::unique_ptr<IBrowserPeer> GtkCreateBrowserPeer(TWinControl *browser);

#pragma once
// The browser control's peer over a WebKitWebView, and the web context every view shares.
// Toolkit code only.
//
// Implements: the browser peer (IBrowserPeer) whose engine (IWebEngine) is the view itself:
// navigation with or without request data, stop, busy, location, title, scripts, the page's
// visibility and the engine's events (see WebKitEngine.cpp for how they map); one web context
// for the whole program with the backend's profile, proxy and sandbox options; the engine's
// environment settled before any thread or view exists.
// Does not yet: downloads, printing, or more than one profile per program.

#include "platform/Peers.h"
#include "platform/gtk/Compat.h"

#include <memory>

class TWinControl;

std::unique_ptr<IBrowserPeer> GtkCreateBrowserPeer(TWinControl *browser);
// Shared web context, made on first use with the backend's options.
WebKitWebContext *SharedWebContext();
// Settles what the web engine reads from the environment; called once before any thread or
// web view exists.
void PrepareWebEngineEnvironment();

#pragma once
// A page's own window (a popup) in WebView2: a window of the program's, in the view's
// environment, so that it shares the page's login; at the size the page asked for, or the
// popups' size (platform/web/NewWindow.h), placed by the session's rule; its page's process
// comes back by TCrashRecovery, or the window is left empty for the player to close.

#include "platform/win32/webview2/WebView2Api.h"
#include "platform/win32/webview2/WebView2Host.h"

// Opens the window for a NewWindowRequested event; the event is held open (deferred) until
// the window's view exists and has been handed to the page.
void OpenWebView2Popup(TWebView2Session &session, ICoreWebView2Environment *environment,
                       ICoreWebView2NewWindowRequestedEventArgs *args);

#pragma once
// Starting the WebView2 runtime for this program, and waiting for its answers. Plain types
// only, like WebView2Host.h.

#include "platform/win32/webview2/WebView2Host.h"

#include <functional>
#include <memory>
#include <string>

// The session on the newest runtime the registry names whose engine is on disk, with its data
// in the channel's folder under the player's local application data, so cookies (and the
// login) persist across starts and stay apart from other channels'. Not started yet. Null when
// no runtime is installed: the system's WebBrowser control is the engine then.
// A second account's data go to a folder of its own beside the first's
// (<channel>\account<N>\WebView2), so each account keeps its own login.
std::unique_ptr<TWebView2Session> MakeWebView2Session(int channel, int account = 1);

// Whether the registry names a runtime whose engine is on disk (without starting it).
bool WebView2RuntimeFound();

// Lets the runtime's answers arrive (they come as window messages) until done() is true or
// timeoutMs have passed; false on the timeout. Input to the program's windows waits in the
// queue meanwhile, so nothing the player does starts anything in between.
bool WaitForWebView2(const std::function<bool()> &done, unsigned timeoutMs);

// Clears the session's cached data (TWebView2Session::CacheKinds) and waits for the runtime's
// answer; true once it has cleared them.
bool ClearWebView2Cache(TWebView2Session &session, unsigned timeoutMs);

#pragma once
// The engine over one WebView2 view, as the engine that falls back to the system control
// (WebView2Fallback.cpp) sees it: what was asked of it before its view existed, and the
// settings the engine that takes over gets.

#include "platform/web/WebRequest.h"
#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2Host.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IWebView2View : public IWin32WebEngine {
public:
    // What was asked of the engine before its view existed, in order, for the engine that
    // takes over should the view never come.
    struct TAsk {
        bool Html = false;
        TWebRequest Request;
        std::string Text;
    };
    virtual std::vector<TAsk> TakeBacklog() = 0;
    virtual IWebEngineEvents *Events() const = 0;
    virtual bool KeepsPaceHidden() const = 0;
    // Whether the program silenced the view's sound, for the engine that takes its place.
    virtual bool Muted() const = 0;
};

// unavailable: called once the view cannot be made; it may replace this engine, and nothing of
// the engine is touched after.
std::unique_ptr<IWebView2View> CreateWebView2View(void *parent, TWebView2Session &session,
                                                  std::function<void()> unavailable);

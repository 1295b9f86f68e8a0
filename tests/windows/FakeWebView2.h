#pragma once
// A stand-in for the WebView2 runtime, for tests of the engine where no runtime exists (Wine):
// an environment that makes controllers, controllers with views, views whose add_* methods
// keep the handlers, and event arguments the test fills. The test fires the events through
// the kept handlers and reads what the program did to the views.
//
// Plain types only, so that tests written against the platform's types can use it; the COM
// objects themselves are in FakeWebView2.cpp, built from our own declarations.

#include "platform/win32/webview2/WebView2Host.h"

#include <memory>
#include <string>
#include <vector>

// A request the program made with CreateWebResourceRequest and navigated to.
struct TFakeRequest {
    std::string Uri, Method, Body, Headers;
};

// What the program did to one view (and its controller).
struct TFakeViewLog {
    void *Parent = nullptr;                   // the window the controller was made in
    std::vector<std::string> Navigated;       // Navigate
    std::vector<std::string> Strings;         // NavigateToString
    std::vector<TFakeRequest> Requests;       // NavigateWithWebResourceRequest
    std::vector<std::string> Scripts;         // ExecuteScript
    std::vector<std::string> DocumentScripts; // AddScriptToExecuteOnDocumentCreated
    int Stops = 0, Reloads = 0;
    bool ContextMenus = true, DevTools = true, DefaultDialogs = true;
    bool Closed = false;
    bool Visible = true;
    bool Muted = false; // ICoreWebView2_8's mute
    // What CapturePreview writes into the program's stream.
    std::string Preview = "\x89PNG\r\n\x1a\nfake page";
    int Bounds[4] = {0, 0, 0, 0}; // left, top, right, bottom
    double Zoom = 1.0;            // the controller's ZoomFactor
    int ZoomsPut = 0;             // put_ZoomFactor calls
};

// What the program answered to a page's request for a new window.
struct TFakeNewWindow {
    bool Handled = false;
    int View = -1; // the index of the view handed to the page, -1 for none
    bool DeferralDone = false;
    std::string Title;         // of the window the view was made in
    int Width = 0, Height = 0; // that window's client size
};

class TFakeWebView2 {
public:
    enum class TStart {
        Answers,       // the environment comes, and controllers are made
        Refuses,       // the start itself fails (no engine library, no export)
        FailsLater,    // the start is accepted, the environment then fails
        NoControllers, // the environment comes, but every controller fails
    };

    TFakeWebView2();
    ~TFakeWebView2();

    // The start function for a TWebView2Session. The environment (or its failure) is told
    // at once, from inside the start, unless answers are held.
    TWebView2Session::TStart Starter(TStart mode = TStart::Answers);
    // Holds the environment's answer until Answer() is called.
    void HoldAnswers(bool hold);
    void Answer();
    int Starts() const;

    int Views() const;
    TFakeViewLog &Log(int view);

    void SetSource(int view, const std::string &url);
    void SetTitle(int view, const std::string &title);
    // Fires NavigationStarting (or FrameNavigationStarting); true when the program cancelled.
    bool NavigationStarting(int view, unsigned long long id, const std::string &uri,
                            const std::string &headers = {}, bool top = true,
                            bool redirected = false);
    // Fires NavigationCompleted (or FrameNavigationCompleted). A successful top navigation
    // makes its address the view's source first.
    void NavigationCompleted(int view, unsigned long long id, bool success, int status = 0,
                             bool top = true, const std::string &source = {});
    void TitleChanged(int view, const std::string &title);
    void ProcessFailed(int view, int kind);
    // A message the view's top document posts, from `source` (the view's own address when
    // none is given).
    void WebMessage(int view, const std::string &text, const std::string &source = {});
    // The page's element enters or leaves full screen: ContainsFullScreenElementChanged.
    void FullScreenElement(int view, bool contains);
    // The runtime's own zoom (its Ctrl+wheel): the factor changes, ZoomFactorChanged fires.
    void RuntimeZoom(int view, double factor);
    // Fires AcceleratorKeyPressed; true when the program set Handled.
    bool AcceleratorKey(int view, int kind, unsigned virtualKey, int lParam = 0);
    // userInitiated: whether the runtime says a gesture of the player's asked for it.
    TFakeNewWindow NewWindowRequested(int view, const std::string &uri, bool hasSize = false,
                                      int width = 0, int height = 0, bool userInitiated = true);
    void WindowCloseRequested(int view);
    // Fires ScriptDialogOpening (kind: alert 0, confirm 1, prompt 2, before-unload 3) and
    // gives what the program answered: whether it accepted, and a prompt's text.
    struct TDialogResult {
        bool Accepted = false;
        std::string Text;
    };
    TDialogResult ScriptDialogOpening(int view, int kind, const std::string &uri,
                                      const std::string &message,
                                      const std::string &defaultText = {});

    // Fires DownloadStarting for a download of uri that the runtime would save at
    // suggestedPath; says what the program did with it.
    struct TDownloadResult {
        bool Cancelled = false;
        bool Handled = false;
        std::string Path; // the file the program chose
    };
    TDownloadResult DownloadStarting(int view, const std::string &uri,
                                     const std::string &suggestedPath, long long total = -1);
    // The last download's progress and end (state: 1 interrupted, 2 completed).
    void DownloadProgress(long long received);
    void DownloadState(int state);
    bool DownloadCancelled() const; // the last download was cancelled through its operation

    // ClearBrowsingData: how often, with which kinds, and what the runtime answers.
    int ClearCalls() const;
    int ClearedKinds() const;
    void SetClearResult(long result);

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};

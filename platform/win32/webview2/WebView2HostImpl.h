#pragma once
// What a TWebView2Host holds and does inside: the environment, controller and view it made, what
// the program asked of it (scripts, bounds, zoom, visibility, mute) so that a view made anew is
// told the same, and the downloads it follows. The view's lifetime, its events and its downloads
// are defined in WebView2Host.cpp, WebView2HostEvents.cpp and WebView2HostDownloads.cpp.

#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/ComHandler.h"
#include "platform/win32/webview2/WebView2Host.h"
#include "platform/win32/webview2/WebView2Text.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct TWebView2Host::TImpl {

    HWND Parent = nullptr;
    TWebView2Session &Session;
    IWebView2HostEvents *Events = nullptr;
    TComPtr<ICoreWebView2Environment> Environment;
    TComPtr<ICoreWebView2Controller> Controller;
    TComPtr<ICoreWebView2> View;
    std::vector<std::wstring> Scripts;
    bool OwnDialogs = false;
    bool OwnDownloads = false;
    bool DownloadsRegistered = false;
    std::map<int, TComPtr<ICoreWebView2DownloadOperation>> Downloads;
    RECT Bounds{0, 0, 0, 0};
    double Zoom = 1.0;       // what the program set (SetZoomFactor)
    bool Visible = true;     // what the program asked (SetVisible)
    bool KeepsPace = false;  // stays visible to the runtime while its window is away
    bool ToldVisible = true; // what the controller was last told (Attach always tells it)
    bool Muted = false;      // what the program asked (SetMuted); told to every new view
    HWND Root = nullptr;     // the top-level window watched for moves, hiding and minimising
    std::string LastSource;
    // The address of each navigation under way, by its id: the completion does not say it.
    std::map<UINT64, std::pair<std::string, bool>> Under;
    TAliveFlag Alive;

    TImpl(HWND parent, TWebView2Session &session, IWebView2HostEvents *events)
        : Parent(parent), Session(session), Events(events) {}

    void Start();
    void MakeController();

    // Unlike a view in a window of its own, the runtime does not see the program's window go:
    // a view left visible in a hidden or minimised window draws and runs its timers at full
    // pace. It is told it is hidden then, unless it is to keep its pace (the game's).
    bool WindowAway() const { return Root && (!IsWindowVisible(Root) || IsIconic(Root)); }
    void TellVisible(bool always);

    // The runtime's own mute (ICoreWebView2_8): the page's audio is silenced, its streams and
    // timers go on. A runtime older than that has no mute, and the page stays audible.
    void TellMuted();

    // The view draws its pop-ups (a select's list, a date picker) at screen places it works
    // out from where its window was; moving the top-level window must be told to it.
    static LRESULT CALLBACK RootProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR data);
    void WatchRoot();
    void UnwatchRoot();
    void Drop();

    bool Attach(ICoreWebView2Controller *controller);

    template <class I, class F>
    void On(HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(I *, EventRegistrationToken *), F &&f) {
        EventRegistrationToken token{};
        (View.Get()->*add)(MakeHandler<I>(std::forward<F>(f)).Get(), &token);
    }

    void Register();
    void RegisterDownloads();
    void Follow(ICoreWebView2DownloadOperation *operation, int id, const std::string &path);

    std::string Source() const;
};

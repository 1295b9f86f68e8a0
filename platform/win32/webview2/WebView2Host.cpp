#include "platform/win32/webview2/WebView2Host.h"

#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/ComHandler.h"
#include "platform/win32/webview2/WebView2Popup.h"
#include "platform/win32/webview2/WebView2Text.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
// ---------------------------------------------------------------------------------------------
// The host.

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

    void Start() {
        Session.WhenStarted([this, alive = Alive.Watch()](void *environment) {
            if (alive.expired())
                return;
            if (!environment) {
                Events->Created(false);
                return;
            }
            Environment = static_cast<ICoreWebView2Environment *>(environment);
            MakeController();
        });
    }

    void MakeController() {
        auto created = MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            [this, alive = Alive.Watch()](HRESULT result, ICoreWebView2Controller *controller) {
                if (alive.expired())
                    return S_OK;
                if (FAILED(result) || !controller || !Attach(controller)) {
                    Drop();
                    Session.ReportFailure();
                    Events->Created(false);
                    return S_OK;
                }
                Events->Created(true);
                return S_OK;
            });
        if (FAILED(Environment->CreateCoreWebView2Controller(Parent, created.Get()))) {
            Session.ReportFailure();
            Events->Created(false);
        }
    }

    // Unlike a view in a window of its own, the runtime does not see the program's window go:
    // a view left visible in a hidden or minimised window draws and runs its timers at full
    // pace. It is told it is hidden then, unless it is to keep its pace (the game's).
    bool WindowAway() const { return Root && (!IsWindowVisible(Root) || IsIconic(Root)); }
    void TellVisible(bool always) {
        if (!Controller)
            return;
        const bool visible = Visible && (KeepsPace || !WindowAway());
        if (!always && visible == ToldVisible)
            return;
        Controller->put_IsVisible(visible ? TRUE : FALSE);
        ToldVisible = visible;
    }

    // The runtime's own mute (ICoreWebView2_8): the page's audio is silenced, its streams and
    // timers go on. A runtime older than that has no mute, and the page stays audible.
    void TellMuted() {
        if (!View)
            return;
        TComPtr<ICoreWebView2_8> view8;
        if (SUCCEEDED(View->QueryInterface(IID_PPV_ARGS(&view8))) && view8)
            view8->put_IsMuted(Muted ? TRUE : FALSE);
    }

    // The view draws its pop-ups (a select's list, a date picker) at screen places it works
    // out from where its window was; moving the top-level window must be told to it.
    static LRESULT CALLBACK RootProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR data) {
        auto *self = reinterpret_cast<TImpl *>(data);
        if ((message == WM_MOVE || message == WM_WINDOWPOSCHANGED) && self->Controller)
            self->Controller->NotifyParentWindowPositionChanged();
        // Sent once the window has been shown, hidden, minimised or restored. Nothing of self
        // is touched after the window's own procedure, which may end the view.
        if (message == WM_WINDOWPOSCHANGED)
            self->TellVisible(false);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    void WatchRoot() {
        HWND root = GetAncestor(Parent, GA_ROOT);
        if (root && !Root && SetWindowSubclass(root, RootProc, UINT_PTR(this), DWORD_PTR(this)))
            Root = root;
    }
    void UnwatchRoot() {
        if (Root)
            RemoveWindowSubclass(Root, RootProc, UINT_PTR(this));
        Root = nullptr;
    }

    void Drop() {
        UnwatchRoot();
        if (View)
            Session.ViewGone(View.Get());
        View.Reset();
        DownloadsRegistered = false;
        if (Controller)
            Controller->Close();
        Controller.Reset();
        Under.clear();
    }

    bool Attach(ICoreWebView2Controller *controller) {
        Controller = controller;
        if (FAILED(controller->get_CoreWebView2(&View)) || !View)
            return false;
        Session.ViewMade(View.Get());
        TComPtr<ICoreWebView2Settings> settings;
        if (SUCCEEDED(View->get_Settings(&settings)) && settings) {
            // The program's windows have no context menu: it would offer going back, reloading
            // and saving pages, which the game's pages must not be left to.
            settings->put_AreDefaultContextMenusEnabled(FALSE);
            settings->put_AreDevToolsEnabled(FALSE);
            settings->put_IsStatusBarEnabled(FALSE);
            if (OwnDialogs)
                settings->put_AreDefaultScriptDialogsEnabled(FALSE);
        }
        for (const std::wstring &script : Scripts)
            View->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
        Controller->put_Bounds(Bounds);
        if (Zoom != 1.0)
            Controller->put_ZoomFactor(Zoom);
        Register();
        if (OwnDownloads)
            RegisterDownloads();
        WatchRoot();
        TellVisible(true);
        TellMuted();
        return true;
    }

    template <class I, class F>
    void On(HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(I *, EventRegistrationToken *), F &&f) {
        EventRegistrationToken token{};
        (View.Get()->*add)(MakeHandler<I>(std::forward<F>(f)).Get(), &token);
    }

    void Register() {
        auto alive = Alive.Watch();
        auto starting = [this, alive](bool top) {
            return
                [this, alive, top](ICoreWebView2 *, ICoreWebView2NavigationStartingEventArgs *a) {
                    if (alive.expired())
                        return S_OK;
                    TWebView2Navigation n;
                    TCoText uri;
                    a->get_Uri(&uri);
                    n.Url = Utf8(uri);
                    n.TopLevel = top;
                    BOOL redirected = FALSE;
                    a->get_IsRedirected(&redirected);
                    n.Redirected = redirected;
                    TComPtr<ICoreWebView2HttpRequestHeaders> headers;
                    if (SUCCEEDED(a->get_RequestHeaders(&headers)))
                        n.Headers = HeaderText(headers.Get());
                    a->get_NavigationId(&n.Id);
                    // A frame's navigation may never report its end (its page went first); the
                    // list is not let grow without bound.
                    if (Under.size() > 256)
                        Under.clear();
                    Under[n.Id] = {n.Url, top};
                    bool cancel = false;
                    Events->NavigationStarting(n, cancel);
                    if (cancel)
                        a->put_Cancel(TRUE);
                    return S_OK;
                };
        };
        auto completed = [this, alive](bool top) {
            return [this, alive, top](ICoreWebView2 *view,
                                      ICoreWebView2NavigationCompletedEventArgs *a) {
                if (alive.expired())
                    return S_OK;
                UINT64 id = 0;
                a->get_NavigationId(&id);
                BOOL success = FALSE;
                a->get_IsSuccess(&success);
                COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
                a->get_WebErrorStatus(&status);
                std::string url;
                if (auto at = Under.find(id); at != Under.end()) {
                    url = at->second.first;
                    Under.erase(at);
                } else if (top) {
                    TCoText source;
                    view->get_Source(&source);
                    url = Utf8(source);
                }
                if (top && success) {
                    TCoText source;
                    if (SUCCEEDED(view->get_Source(&source)))
                        LastSource = Utf8(source);
                }
                Events->NavigationCompleted(id, url, top, success, int(status));
                return S_OK;
            };
        };
        On(&ICoreWebView2::add_NavigationStarting, starting(true));
        On(&ICoreWebView2::add_FrameNavigationStarting, starting(false));
        On(&ICoreWebView2::add_NavigationCompleted, completed(true));
        On(&ICoreWebView2::add_FrameNavigationCompleted, completed(false));
        On(&ICoreWebView2::add_DocumentTitleChanged,
           [this, alive](ICoreWebView2 *view, IUnknown *) {
               if (alive.expired())
                   return S_OK;
               TCoText title;
               view->get_DocumentTitle(&title);
               Events->TitleChanged(Utf8(title));
               return S_OK;
           });
        On(&ICoreWebView2::add_ProcessFailed,
           [this, alive](ICoreWebView2 *, ICoreWebView2ProcessFailedEventArgs *a) {
               if (alive.expired())
                   return S_OK;
               COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
               a->get_ProcessFailedKind(&kind);
               const auto failure = TWebView2ProcessFailure(kind);
               if (failure == TWebView2ProcessFailure::BrowserExited) {
                   // The view is dead with its browser process, and so is the environment:
                   // a new view is made in the same window, in a new environment, and the
                   // engine loads its page again once it is there.
                   LastSource = Source();
                   Drop();
                   Session.EnvironmentLost(Environment.Get());
                   Environment.Reset();
                   Events->ProcessFailed(failure);
                   Start();
                   return S_OK;
               }
               Events->ProcessFailed(failure);
               return S_OK;
           });
        On(&ICoreWebView2::add_ContainsFullScreenElementChanged,
           [this, alive](ICoreWebView2 *view, IUnknown *) {
               if (alive.expired())
                   return S_OK;
               BOOL full = FALSE;
               view->get_ContainsFullScreenElement(&full);
               Events->FullScreenElementChanged(full != FALSE);
               return S_OK;
           });
        On(&ICoreWebView2::add_WebMessageReceived,
           [this, alive](ICoreWebView2 *, ICoreWebView2WebMessageReceivedEventArgs *a) {
               if (alive.expired())
                   return S_OK;
               TCoText text, source;
               if (FAILED(a->get_Source(&source)))
                   return S_OK;
               if (SUCCEEDED(a->TryGetWebMessageAsString(&text)))
                   Events->WebMessage(Utf8(text), Utf8(source));
               return S_OK;
           });
        On(&ICoreWebView2::add_ScriptDialogOpening,
           [this, alive](ICoreWebView2 *, ICoreWebView2ScriptDialogOpeningEventArgs *a) {
               if (alive.expired() || !OwnDialogs)
                   return S_OK;
               TWebView2Dialog dialog;
               COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
               a->get_Kind(&kind);
               dialog.Kind = kind;
               TCoText uri, message, initial;
               a->get_Uri(&uri);
               a->get_Message(&message);
               a->get_DefaultText(&initial);
               dialog.Uri = Utf8(uri);
               dialog.Message = Utf8(message);
               dialog.DefaultText = Utf8(initial);
               // The box is modal and answers before this returns; the arguments are held
               // meanwhile, since the loop of the box runs other events.
               TComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> held(a);
               TWebView2DialogAnswer answer;
               Events->ScriptDialog(dialog, answer);
               if (answer.Accepted) {
                   if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT)
                       held->put_ResultText(Widen(answer.Text).c_str());
                   held->Accept();
               }
               return S_OK;
           });
        On(&ICoreWebView2::add_NewWindowRequested,
           [this, alive](ICoreWebView2 *, ICoreWebView2NewWindowRequestedEventArgs *a) {
               if (!alive.expired() && Environment)
                   OpenWebView2Popup(Session, Environment.Get(), a);
               return S_OK;
           });
        EventRegistrationToken token{};
        Controller->add_ZoomFactorChanged(
            MakeHandler<ICoreWebView2ZoomFactorChangedEventHandler>(
                [this, alive](ICoreWebView2Controller *controller, IUnknown *) {
                    if (alive.expired())
                        return S_OK;
                    double now = Zoom;
                    controller->get_ZoomFactor(&now);
                    // The program's own setting comes back here too, and changes nothing.
                    if (now > Zoom * 0.999 && now < Zoom * 1.001)
                        return S_OK;
                    const int steps = now > Zoom ? 1 : -1;
                    controller->put_ZoomFactor(Zoom);
                    Events->ZoomAsked(steps);
                    return S_OK;
                })
                .Get(),
            &token);
        Controller->add_AcceleratorKeyPressed(
            MakeHandler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
                [this, alive](ICoreWebView2Controller *,
                              ICoreWebView2AcceleratorKeyPressedEventArgs *a) {
                    if (alive.expired())
                        return S_OK;
                    COREWEBVIEW2_KEY_EVENT_KIND kind{};
                    a->get_KeyEventKind(&kind);
                    TWebView2Key key;
                    switch (kind) {
                    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN:
                        key.Message = WM_KEYDOWN;
                        break;
                    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP:
                        key.Message = WM_KEYUP;
                        break;
                    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN:
                        key.Message = WM_SYSKEYDOWN;
                        break;
                    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP:
                        key.Message = WM_SYSKEYUP;
                        break;
                    }
                    UINT vk = 0;
                    a->get_VirtualKey(&vk);
                    key.VirtualKey = vk;
                    INT lParam = 0;
                    a->get_KeyEventLParam(&lParam);
                    key.LParam = lParam;
                    if (Events->AcceleratorKey(key))
                        a->put_Handled(TRUE);
                    return S_OK;
                })
                .Get(),
            &token);
    }

    void RegisterDownloads() {
        TComPtr<ICoreWebView2_4> view;
        if (DownloadsRegistered || !View || FAILED(View.As(&view)))
            return; // an older runtime keeps its own download window
        DownloadsRegistered = true;
        EventRegistrationToken token{};
        view->add_DownloadStarting(
            MakeHandler<ICoreWebView2DownloadStartingEventHandler>(
                [this, alive = Alive.Watch()](ICoreWebView2 *,
                                              ICoreWebView2DownloadStartingEventArgs *a) {
                    if (alive.expired())
                        return S_OK;
                    TComPtr<ICoreWebView2DownloadOperation> operation;
                    if (FAILED(a->get_DownloadOperation(&operation)) || !operation)
                        return S_OK;
                    TWebView2Download download;
                    static int lastId = 0;
                    download.Id = ++lastId;
                    TCoText uri, path;
                    operation->get_Uri(&uri);
                    a->get_ResultFilePath(&path);
                    download.Uri = Utf8(uri);
                    download.SuggestedPath = Utf8(path);
                    INT64 total = -1;
                    if (SUCCEEDED(operation->get_TotalBytesToReceive(&total)))
                        download.TotalBytes = total;
                    // The question is modal and answered before this returns; the arguments
                    // are held meanwhile.
                    TComPtr<ICoreWebView2DownloadStartingEventArgs> held(a);
                    TWebView2DownloadAnswer answer;
                    Events->DownloadStarting(download, answer);
                    if (answer.Cancel || answer.Path.empty()) {
                        held->put_Cancel(TRUE);
                        return S_OK;
                    }
                    held->put_ResultFilePath(Widen(answer.Path).c_str());
                    held->put_Handled(TRUE);
                    Downloads[download.Id] = operation;
                    Follow(operation.Get(), download.Id, answer.Path);
                    return S_OK;
                })
                .Get(),
            &token);
    }

    void Follow(ICoreWebView2DownloadOperation *operation, int id, const std::string &path) {
        EventRegistrationToken token{};
        auto alive = Alive.Watch();
        operation->add_BytesReceivedChanged(
            MakeHandler<ICoreWebView2BytesReceivedChangedEventHandler>(
                [this, alive, id](ICoreWebView2DownloadOperation *o, IUnknown *) {
                    if (alive.expired())
                        return S_OK;
                    INT64 received = 0, total = -1;
                    o->get_BytesReceived(&received);
                    o->get_TotalBytesToReceive(&total);
                    Events->DownloadProgress(id, received, total);
                    return S_OK;
                })
                .Get(),
            &token);
        operation->add_StateChanged(
            MakeHandler<ICoreWebView2StateChangedEventHandler>(
                [this, alive, id, path](ICoreWebView2DownloadOperation *o, IUnknown *) {
                    if (alive.expired())
                        return S_OK;
                    COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
                    o->get_State(&state);
                    if (state != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
                        Downloads.erase(id);
                        Events->DownloadEnded(id, state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED,
                                              path);
                    }
                    return S_OK;
                })
                .Get(),
            &token);
    }

    std::string Source() const {
        if (!View)
            return LastSource;
        TCoText source;
        if (FAILED(View->get_Source(&source)))
            return LastSource;
        return Utf8(source);
    }
};

TWebView2Host::TWebView2Host(void *parent, TWebView2Session &session, IWebView2HostEvents *events)
    : FImpl(std::make_unique<TImpl>(static_cast<HWND>(parent), session, events)) {
    FImpl->Start();
}

TWebView2Host::~TWebView2Host() {
    FImpl->Drop();
}

void TWebView2Host::AddDocumentScript(const std::string &script) {
    FImpl->Scripts.push_back(Widen(script));
    if (FImpl->View)
        FImpl->View->AddScriptToExecuteOnDocumentCreated(FImpl->Scripts.back().c_str(), nullptr);
}

void TWebView2Host::OwnScriptDialogs() {
    FImpl->OwnDialogs = true;
    TComPtr<ICoreWebView2Settings> settings;
    if (FImpl->View && SUCCEEDED(FImpl->View->get_Settings(&settings)) && settings)
        settings->put_AreDefaultScriptDialogsEnabled(FALSE);
}

void TWebView2Host::OwnDownloads() {
    FImpl->OwnDownloads = true;
    FImpl->RegisterDownloads();
}

bool TWebView2Host::Navigate(const std::string &url) {
    return FImpl->View && SUCCEEDED(FImpl->View->Navigate(Widen(url).c_str()));
}

bool TWebView2Host::NavigateToString(const std::string &html) {
    return FImpl->View && SUCCEEDED(FImpl->View->NavigateToString(Widen(html).c_str()));
}

bool TWebView2Host::NavigateRequest(const TWebRequest &r) {
    TComPtr<ICoreWebView2Environment2> environment;
    TComPtr<ICoreWebView2_2> view;
    if (!FImpl->View || !FImpl->Environment || FAILED(FImpl->Environment.As(&environment)) ||
        FAILED(FImpl->View.As(&view)))
        return false;
    TComPtr<IStream> body;
    if (!r.PostData.empty())
        body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE *>(r.PostData.data()),
                                      UINT(r.PostData.size())));
    const std::string method = r.Method.empty() ? (r.PostData.empty() ? "GET" : "POST") : r.Method;
    TComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(environment->CreateWebResourceRequest(
            Widen(r.Url).c_str(), Widen(method).c_str(), body.Get(),
            RequestHeaderArgument(r.Headers).c_str(), &request)) ||
        !request)
        return false;
    return SUCCEEDED(view->NavigateWithWebResourceRequest(request.Get()));
}

void TWebView2Host::CancelDownload(int id) {
    const auto it = FImpl->Downloads.find(id);
    if (it != FImpl->Downloads.end())
        it->second->Cancel(); // its end comes as a state change
}

void TWebView2Host::Stop() {
    if (FImpl->View)
        FImpl->View->Stop();
}

void TWebView2Host::Reload() {
    if (FImpl->View)
        FImpl->View->Reload();
}

void TWebView2Host::ExecuteScript(const std::string &script) {
    if (!FImpl->View)
        return;
    // The result is not wanted; the runtime is given a handler all the same.
    auto ignored = MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
        [](HRESULT, LPCWSTR) { return S_OK; });
    FImpl->View->ExecuteScript(Widen(script).c_str(), ignored.Get());
}

void TWebView2Host::CapturePreview(std::function<void(std::string)> done) {
    IStream *stream = nullptr;
    if (!FImpl->View || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        done({});
        return;
    }
    // The stream is the runtime's to write until it answers; the answer reads it back.
    auto finished = MakeHandler<ICoreWebView2CapturePreviewCompletedHandler>(
        [stream, done, alive = FImpl->Alive.Watch()](HRESULT result) {
            std::string png;
            STATSTG stat{};
            HGLOBAL memory = nullptr;
            if (!alive.expired() && SUCCEEDED(result) &&
                SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
                SUCCEEDED(GetHGlobalFromStream(stream, &memory)))
                if (const void *bytes = GlobalLock(memory)) {
                    png.assign(static_cast<const char *>(bytes), std::size_t(stat.cbSize.QuadPart));
                    GlobalUnlock(memory);
                }
            stream->Release();
            done(std::move(png));
            return S_OK;
        });
    if (FAILED(FImpl->View->CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, stream,
                                           finished.Get()))) {
        // No answer will come: the handler, and with it the stream, is ours to end.
        stream->AddRef();
        finished->Invoke(E_FAIL);
        stream->Release();
    }
}

std::string TWebView2Host::Source() const {
    return FImpl->Source();
}

std::string TWebView2Host::Title() const {
    if (!FImpl->View)
        return {};
    TCoText title;
    FImpl->View->get_DocumentTitle(&title);
    return Utf8(title);
}

void TWebView2Host::SetBounds(int left, int top, int width, int height) {
    FImpl->Bounds = RECT{left, top, left + width, top + height};
    if (FImpl->Controller)
        FImpl->Controller->put_Bounds(FImpl->Bounds);
}

void TWebView2Host::SetVisible(bool visible) {
    FImpl->Visible = visible;
    FImpl->TellVisible(true);
}

void TWebView2Host::SetKeepsPaceHidden(bool keep) {
    FImpl->KeepsPace = keep;
    FImpl->TellVisible(false);
}

void TWebView2Host::SetZoomFactor(double factor) {
    FImpl->Zoom = factor;
    if (FImpl->Controller)
        FImpl->Controller->put_ZoomFactor(factor);
}

double TWebView2Host::ZoomFactor() const {
    return FImpl->Zoom;
}

void TWebView2Host::SetMuted(bool muted) {
    FImpl->Muted = muted;
    FImpl->TellMuted();
}

void TWebView2Host::Focus() {
    if (FImpl->Controller)
        FImpl->Controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void *TWebView2Host::RootWindow() const {
    HWND root = GetAncestor(FImpl->Parent, GA_ROOT);
    return root ? root : FImpl->Parent;
}

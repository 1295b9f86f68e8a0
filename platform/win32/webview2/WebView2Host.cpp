/*
 * Runs one WebView2 view inside a parent window, from waiting for the shared environment to
 * closing the controller. Start leads to MakeController and then Attach, each continuing in a
 * callback that first checks Alive, because the host may be gone by then. Setters store their
 * value in TImpl and also apply it if the view or controller exists; Attach applies the stored
 * values to a new one, so callers may set things at any time. Navigation is not stored: it returns
 * false until there is a view. Drop undoes Attach, both for a failed start and on destruction.
 */
#include "platform/win32/webview2/WebView2HostImpl.h"

#include "platform/win32/webview2/WebView2Popup.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------------------------------------
// The host.

void TWebView2Host::TImpl::Start() {
    // WhenStarted may call back at once when the outcome is already known, so Created can reach
    // the events before the host's constructor has returned.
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

void TWebView2Host::TImpl::MakeController() {
    auto created = MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [this, alive = Alive.Watch()](HRESULT result, ICoreWebView2Controller *controller) {
            if (alive.expired())
                return S_OK;
            if (FAILED(result) || !controller || !Attach(controller)) {
                // A failed Attach may leave a controller, and even a listed view, behind. Drop
                // clears them before the session and the events hear of the failure, so neither
                // meets a half-made host.
                Drop();
                Session.ReportFailure();
                Events->Created(false);
                return S_OK;
            }
            Events->Created(true);
            return S_OK;
        });
    // A failure here means the request itself was refused and the handler will not run, so the
    // failure is reported from this branch instead.
    if (FAILED(Environment->CreateCoreWebView2Controller(Parent, created.Get()))) {
        Session.ReportFailure();
        Events->Created(false);
    }
}

void TWebView2Host::TImpl::TellVisible(bool always) {
    if (!Controller)
        return;
    // With Visible true and KeepsPace false, a minimised window gives false; with KeepsPace true
    // the same window gives true. Visible false always wins.
    const bool visible = Visible && (KeepsPace || !WindowAway());
    // Window position messages come in streams while a window is dragged, so an unchanged answer
    // is not sent again. A caller passes always when the controller may not match ToldVisible, as
    // a new one does not.
    if (!always && visible == ToldVisible)
        return;
    Controller->put_IsVisible(visible ? TRUE : FALSE);
    ToldVisible = visible;
}

void TWebView2Host::TImpl::TellMuted() {
    if (!View)
        return;
    // Muting needs a newer view interface. Where the runtime lacks it the page keeps its sound,
    // and Muted still holds the wish.
    TComPtr<ICoreWebView2_8> view8;
    if (SUCCEEDED(View->QueryInterface(IID_PPV_ARGS(&view8))) && view8)
        view8->put_IsMuted(Muted ? TRUE : FALSE);
}

LRESULT CALLBACK TWebView2Host::TImpl::RootProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto *self = reinterpret_cast<TImpl *>(data);
    if ((message == WM_MOVE || message == WM_WINDOWPOSCHANGED) && self->Controller)
        self->Controller->NotifyParentWindowPositionChanged();
    // Sent once the window has been shown, hidden, minimised or restored. Nothing of self
    // is touched after the window's own procedure, which may end the view.
    if (message == WM_WINDOWPOSCHANGED)
        self->TellVisible(false);
    return DefSubclassProc(window, message, wParam, lParam);
}

void TWebView2Host::TImpl::WatchRoot() {
    HWND root = GetAncestor(Parent, GA_ROOT);
    // The subclass id is this object's address, so several hosts under one top-level window each
    // keep their own entry. Root is set only on success, so UnwatchRoot removes only what was
    // added.
    if (root && !Root && SetWindowSubclass(root, RootProc, UINT_PTR(this), DWORD_PTR(this)))
        Root = root;
}

void TWebView2Host::TImpl::UnwatchRoot() {
    if (Root)
        RemoveWindowSubclass(Root, RootProc, UINT_PTR(this));
    Root = nullptr;
}

void TWebView2Host::TImpl::Drop() {
    // First, so that no window message reaches RootProc with a pointer to a host being taken down.
    UnwatchRoot();
    // The session knows the view by its pointer, so it is told before the pointer is released.
    if (View)
        Session.ViewGone(View.Get());
    View.Reset();
    // The registration belonged to the view just released; a view made later has to register
    // again.
    DownloadsRegistered = false;
    if (Controller)
        Controller->Close();
    Controller.Reset();
    Under.clear();
}

bool TWebView2Host::TImpl::Attach(ICoreWebView2Controller *controller) {
    // Stored before anything can fail, so that Drop has it to close when this returns false.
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
    // Scripts are kept after this, so that a further view gets them too.
    for (const std::wstring &script : Scripts)
        View->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
    Controller->put_Bounds(Bounds);
    if (Zoom != 1.0)
        Controller->put_ZoomFactor(Zoom);
    Register();
    if (OwnDownloads)
        RegisterDownloads();
    WatchRoot();
    // Forced: ToldVisible may describe an earlier controller, or none.
    TellVisible(true);
    TellMuted();
    return true;
}

std::string TWebView2Host::TImpl::Source() const {
    if (!View)
        return LastSource;
    TCoText source;
    if (FAILED(View->get_Source(&source)))
        return LastSource;
    return Utf8(source);
}

TWebView2Host::TWebView2Host(void *parent, TWebView2Session &session, IWebView2HostEvents *events)
    : FImpl(std::make_unique<TImpl>(static_cast<HWND>(parent), session, events)) {
    // Called once FImpl is set, since Start may report through the events straight away.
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
    // Does nothing while there is no view; Attach registers then, because the flag is set.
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
    // Both newer interfaces are needed, one to build the request and one to send it.
    if (!FImpl->View || !FImpl->Environment || FAILED(FImpl->Environment.As(&environment)) ||
        FAILED(FImpl->View.As(&view)))
        return false;
    TComPtr<IStream> body;
    if (!r.PostData.empty())
        body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE *>(r.PostData.data()),
                                      UINT(r.PostData.size())));
    // An empty method with post data "a=1" becomes POST, and with none GET; a given method such as
    // PUT is kept whatever the body.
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
    // An id that was refused or has already ended is not in the map, and is ignored.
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
    // TRUE makes the last Release of the stream free its memory too.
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
            // An expired host still gets done called, with an empty string, so the caller is
            // answered either way.
            if (!alive.expired() && SUCCEEDED(result) &&
                SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
                SUCCEEDED(GetHGlobalFromStream(stream, &memory)))
                if (const void *bytes = GlobalLock(memory)) {
                    // The length comes from Stat, not from the memory block, which can be larger
                    // than what was written.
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
    // Left, top, width and height become edges: 10, 20, 300, 200 gives the rectangle 10, 20, 310,
    // 220.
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
    // Not forced: the flag matters only while the window is away, so often nothing changes for the
    // runtime.
    FImpl->TellVisible(false);
}

void TWebView2Host::SetZoomFactor(double factor) {
    FImpl->Zoom = factor;
    if (FImpl->Controller)
        FImpl->Controller->put_ZoomFactor(factor);
}

double TWebView2Host::ZoomFactor() const {
    // The factor the program last set, not the controller's, so it is valid before there is a
    // view.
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

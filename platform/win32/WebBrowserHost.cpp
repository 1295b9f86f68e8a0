/*
 * Hosts the system's WebBrowser control in a child window and offers it to the program through
 * plain types. The constructor builds window, site, control and event connection in that order,
 * and stops early if the window or the control fails; later calls then do nothing or return a
 * default. The site is the object the control talks back to, and it shares the window, the event
 * receiver, the scroll bar choice and the download manager with the host. Methods that work on the
 * page fetch its document anew and release it before they return.
 */
#include "WebBrowserHost.h"

#include "BrowserSite.h"
#include "ComSupport.h"
#include "Win32Text.h"
#include "WindowClass.h"

#include <exdisp.h>
#include <mshtml.h>
#include <oleidl.h>
#include <windows.h>

namespace {

const wchar_t kHostClass[] = L"TarvessaWebBrowserHost";

} // namespace

// The COM pointers here are references the host holds until its destructor. Browser is set only
// once the control has accepted its site, so it doubles as the sign that creation worked; Cookie
// has a meaning only while EventPoint is set.
struct TWebBrowserHost::TImpl {
    HWND Window = nullptr;
    TBrowserSite *Site = nullptr;
    IOleObject *Object = nullptr;
    IWebBrowser2 *Browser = nullptr;
    IConnectionPoint *EventPoint = nullptr;
    DWORD Cookie = 0;

    // The caller must release the result, which is null without a control or when the control
    // lacks the interface.
    template <typename T> T *Query(REFIID iid) const {
        T *result = nullptr;
        if (Browser)
            Browser->QueryInterface(iid, reinterpret_cast<void **>(&result));
        return result;
    }

    // Null while nothing is loaded, and also when what is shown is not an HTML document. The
    // caller releases the result.
    IHTMLDocument2 *Document() const {
        if (!Browser)
            return nullptr;
        IDispatch *dispatch = nullptr;
        if (FAILED(Browser->get_Document(&dispatch)) || !dispatch)
            return nullptr;
        IHTMLDocument2 *document = nullptr;
        dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void **>(&document));
        dispatch->Release();
        return document;
    }
};

namespace {

void RegisterHostClass() {
    // A static's initialiser runs once, so the class is registered once however many hosts are
    // made.
    static const bool registered = [] {
        WNDCLASSEXW wc = ProgramWindowClass(kHostClass, DefWindowProcW);
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

TWebBrowserHost::TWebBrowserHost(void *parent, IWebBrowserHostEvents *events)
    : FImpl(std::make_unique<TImpl>()) {
    RegisterHostClass();
    TImpl &d = *FImpl;
    // Created without a size; SetBounds gives it one.
    d.Window =
        CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                        static_cast<HWND>(parent), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!d.Window)
        return;
    // Filled in before SetClientSite, during which the control may already call the site.
    d.Site = new TBrowserSite;
    d.Site->Window = d.Window;
    d.Site->Events = events;

    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void **>(&d.Object))) ||
        !d.Object)
        return;
    if (FAILED(d.Object->SetClientSite(static_cast<IOleClientSite *>(d.Site))) ||
        FAILED(d.Object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&d.Browser)))) {
        // Takes the site away from the control before letting the control go. The site itself
        // stays until the destructor, so EventSink can be non-null although Created is false.
        ReleaseAndClear(d.Browser);
        d.Object->SetClientSite(nullptr);
        ReleaseAndClear(d.Object);
        return;
    }
    d.Site->Browser = d.Browser;

    IConnectionPointContainer *points = nullptr;
    if (SUCCEEDED(d.Browser->QueryInterface(IID_IConnectionPointContainer,
                                            reinterpret_cast<void **>(&points)))) {
        // Without a connection the point is dropped, so the destructor does not call Unadvise with
        // a cookie that was never given. The control works on, but without events.
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &d.EventPoint)) &&
            FAILED(d.EventPoint->Advise(static_cast<IDispatch *>(d.Site), &d.Cookie)))
            ReleaseAndClear(d.EventPoint);
        points->Release();
    }

    // In-place activation is what makes the control put its own window into the host's.
    RECT rect{};
    GetClientRect(d.Window, &rect);
    d.Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite *>(d.Site), 0,
                     d.Window, &rect);
    // The control stays out of silent mode, which would drop a page's alert and confirm
    // unseen: script errors are kept quiet by the site's command target instead.
    d.Browser->put_RegisterAsDropTarget(VARIANT_FALSE);
}

TWebBrowserHost::~TWebBrowserHost() {
    TImpl &d = *FImpl;
    // Events are cut off first, so that none arrives from the steps below.
    if (d.EventPoint) {
        d.EventPoint->Unadvise(d.Cookie);
        ReleaseAndClear(d.EventPoint);
    }
    if (d.Site) {
        // Someone else may still hold a reference to the site, so it must not keep pointers to a
        // receiver and a control that may be gone.
        d.Site->Events = nullptr;
        d.Site->Browser = nullptr;
    }
    if (d.Browser) {
        d.Browser->Stop();
        ReleaseAndClear(d.Browser);
    }
    if (d.Object) {
        // The control leaves the window, closes without saving and loses its site before its last
        // reference here is dropped; the window it lived in is destroyed at the very end.
        IOleInPlaceObject *inPlace = nullptr;
        if (SUCCEEDED(d.Object->QueryInterface(IID_IOleInPlaceObject,
                                               reinterpret_cast<void **>(&inPlace)))) {
            inPlace->InPlaceDeactivate();
            inPlace->Release();
        }
        d.Object->Close(OLECLOSE_NOSAVE);
        d.Object->SetClientSite(nullptr);
        ReleaseAndClear(d.Object);
    }
    ReleaseAndClear(d.Site);
    if (d.Window)
        DestroyWindow(d.Window);
}

bool TWebBrowserHost::Created() const {
    return FImpl->Browser != nullptr;
}

void *TWebBrowserHost::Window() const {
    return FImpl->Window;
}

void *TWebBrowserHost::EventSink() const {
    // The cast picks the IDispatch base before the type is lost in the void pointer; a receiver
    // must cast back to IDispatch.
    return FImpl->Site ? static_cast<IDispatch *>(FImpl->Site) : nullptr;
}

void *TWebBrowserHost::Application() const {
    IDispatch *dispatch = FImpl->Query<IDispatch>(IID_IDispatch);
    // The control outlives this call (the host holds it); the caller gets no reference.
    if (dispatch)
        dispatch->Release();
    return dispatch;
}

bool TWebBrowserHost::Navigate(const std::string &url) {
    TWebRequest request;
    request.Url = url;
    return Navigate(request);
}

bool TWebBrowserHost::Navigate(const TWebRequest &request) {
    IWebBrowser2 *browser = FImpl->Browser;
    if (!browser)
        return false;
    // These only borrow the strings and the array, so they are not cleared with VariantClear: the
    // strings belong to the TBstr objects, and the array is destroyed after the call.
    VARIANT url, flags, frame, post, headers;
    VariantInit(&url);
    VariantInit(&flags);
    VariantInit(&frame);
    VariantInit(&post);
    VariantInit(&headers);
    TBstr urlText(request.Url);
    TBstr frameText(request.TargetFrameName);
    TBstr headerText(request.Headers);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = urlText.Get();
    // An empty frame name or header text leaves its variant VT_EMPTY, which the control takes as
    // not given.
    if (!request.TargetFrameName.empty()) {
        V_VT(&frame) = VT_BSTR;
        V_BSTR(&frame) = frameText.Get();
    }
    if (!request.Headers.empty()) {
        V_VT(&headers) = VT_BSTR;
        V_BSTR(&headers) = headerText.Get();
    }
    // The control posts whenever PostData holds a byte array, and only then; a POST without
    // a body still gets an (empty) array.
    SAFEARRAY *body = nullptr;
    if (CarriesBody(request)) {
        body = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(request.PostData.size()));
        if (!body)
            return false;
        void *data = nullptr;
        if (!request.PostData.empty() && SUCCEEDED(SafeArrayAccessData(body, &data))) {
            std::memcpy(data, request.PostData.data(), request.PostData.size());
            SafeArrayUnaccessData(body);
        }
        V_VT(&post) = VT_ARRAY | VT_UI1;
        V_ARRAY(&post) = body;
    }
    // Success means that the control accepted the request; the page itself loads later.
    const HRESULT hr = browser->Navigate2(&url, &flags, &frame, &post, &headers);
    if (body)
        SafeArrayDestroy(body);
    return SUCCEEDED(hr);
}

void TWebBrowserHost::Stop() {
    if (FImpl->Browser)
        FImpl->Browser->Stop();
}

bool TWebBrowserHost::Busy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (FImpl->Browser)
        FImpl->Browser->get_Busy(&busy);
    return busy != VARIANT_FALSE;
}

std::string TWebBrowserHost::LocationURL() const {
    BSTR location = nullptr;
    if (!FImpl->Browser || FAILED(FImpl->Browser->get_LocationURL(&location)) || !location)
        return {};
    // A BSTR carries its length, so the text is taken by length and not up to the first zero.
    std::string url = Narrow(std::wstring_view(location, SysStringLen(location)));
    SysFreeString(location);
    return url;
}

bool TWebBrowserHost::HasDocument() const {
    IHTMLDocument2 *document = FImpl->Document();
    if (!document)
        return false;
    document->Release();
    return true;
}

bool TWebBrowserHost::ExecScript(const std::string &script) {
    IHTMLDocument2 *document = FImpl->Document();
    if (!document)
        return false;
    const bool ran = ExecScriptIn(document, script);
    document->Release();
    return ran;
}

std::string TWebBrowserHost::Title() const {
    IHTMLDocument2 *document = FImpl->Document();
    if (!document)
        return {};
    BSTR title = nullptr;
    std::string text;
    if (SUCCEEDED(document->get_title(&title)) && title)
        text = Narrow(std::wstring_view(title, SysStringLen(title)));
    SysFreeString(title);
    document->Release();
    return text;
}

// Replaces the content of a document that is already there, so it returns false before the control
// has loaded one.
bool TWebBrowserHost::WriteDocument(const std::string &html) {
    IHTMLDocument2 *document = FImpl->Document();
    if (!document)
        return false;
    IPersistStreamInit *persist = nullptr;
    IStream *stream = nullptr;
    bool written = false;
    if (SUCCEEDED(document->QueryInterface(IID_IPersistStreamInit,
                                           reinterpret_cast<void **>(&persist))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        // The byte-order mark tells the document its text is UTF-8 whatever the page says.
        static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
        ULONG done = 0;
        stream->Write(bom, sizeof bom, &done);
        stream->Write(html.data(), static_cast<ULONG>(html.size()), &done);
        // Load reads from the current position, which after the writes is the stream's end, so the
        // stream is rewound first.
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        written = SUCCEEDED(persist->InitNew()) && SUCCEEDED(persist->Load(stream));
    }
    ReleaseAndClear(stream);
    ReleaseAndClear(persist);
    document->Release();
    return written;
}

void TWebBrowserHost::SetBounds(int left, int top, int width, int height) {
    TImpl &d = *FImpl;
    if (!d.Window)
        return;
    MoveWindow(d.Window, left, top, width, height, TRUE);
    // The control's rectangle is relative to the host window: bounds of 10, 20, 300, 200 move the
    // window to 10, 20, while the control gets 0, 0, 300, 200.
    RECT rect{0, 0, width, height};
    IOleInPlaceObject *inPlace = nullptr;
    if (d.Object && SUCCEEDED(d.Object->QueryInterface(IID_IOleInPlaceObject,
                                                       reinterpret_cast<void **>(&inPlace)))) {
        inPlace->SetObjectRects(&rect, &rect);
        inPlace->Release();
    }
}

void TWebBrowserHost::Show() {
    if (FImpl->Window)
        ShowWindow(FImpl->Window, SW_SHOW);
}

void TWebBrowserHost::Hide() {
    if (FImpl->Window)
        ShowWindow(FImpl->Window, SW_HIDE);
}

// The value is a percentage, with 100 as the normal size. The command needs a loaded control and
// returns false if it is refused.
bool TWebBrowserHost::SetOpticalZoom(int percent) {
    if (!FImpl->Browser)
        return false;
    // OLECMDID_OPTICAL_ZOOM, by value: older headers do not name it.
    constexpr OLECMDID kOpticalZoom = OLECMDID(63);
    VARIANT in;
    VariantInit(&in);
    in.vt = VT_I4;
    in.lVal = percent;
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr =
        FImpl->Browser->ExecWB(kOpticalZoom, OLECMDEXECOPT_DONTPROMPTUSER, &in, &out);
    VariantClear(&out);
    return SUCCEEDED(hr);
}

void TWebBrowserHost::SetScrollBars(bool shown) {
    // Only stores the choice in the site; the control is not told here.
    if (FImpl->Site)
        FImpl->Site->ScrollBarsShown = shown;
}

bool TWebBrowserHost::ScrollBars() const {
    // Without a site the answer is true.
    return !FImpl->Site || FImpl->Site->ScrollBarsShown;
}

bool TWebBrowserHost::TranslateKeyMessage(const void *message) {
    auto *active = FImpl->Query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    if (!active || !message) {
        ReleaseAndClear(active);
        return false;
    }
    // TranslateAccelerator takes a pointer it may write through, so it gets a copy and the
    // caller's message stays unchanged.
    MSG copy = *static_cast<const MSG *>(message);
    // Compared with S_OK, because S_FALSE, a success code too, means that the key was not used and
    // the program should handle it.
    const bool taken = active->TranslateAccelerator(&copy) == S_OK;
    active->Release();
    return taken;
}

bool TWebBrowserHost::TranslateKeyMessage(const TKeyMessage &message) {
    // Rebuilds the system's message from the plain fields, so that both overloads share one path.
    MSG m{};
    m.hwnd = static_cast<HWND>(message.Window);
    m.message = message.Message;
    m.wParam = message.WParam;
    m.lParam = message.LParam;
    m.time = message.Time;
    m.pt = {message.X, message.Y};
    return TranslateKeyMessage(&m);
}

// Takes over the caller's reference, also when there is no site to keep it. The pointer must be an
// IUnknown, as CreateDownloadManager returns it; null just removes the present manager.
void TWebBrowserHost::SetDownloadManager(void *manager) {
    if (!FImpl->Site) {
        if (manager)
            static_cast<IUnknown *>(manager)->Release();
        return;
    }
    ReleaseAndClear(FImpl->Site->DownloadManager);
    FImpl->Site->DownloadManager = static_cast<IUnknown *>(manager);
}

// Lets the control take part in finding windows by their target name.
void TWebBrowserHost::RegisterAsBrowser() {
    if (FImpl->Browser)
        FImpl->Browser->put_RegisterAsBrowser(VARIANT_TRUE);
}

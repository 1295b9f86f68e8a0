#include "WebBrowserHost.h"

#include "Win32Text.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <oleidl.h>
#include <windows.h>

#include <cstring>

namespace {

const wchar_t kHostClass[] = L"TarvessaWebBrowserHost";

// Follows by-reference variants (the events pass most arguments as VARIANT* to VARIANT) down
// to the one that holds the value.
const VARIANT *Deref(const VARIANT *v) {
    while (v && V_VT(v) == (VT_VARIANT | VT_BYREF))
        v = V_VARIANTREF(v);
    return v;
}

std::string VariantText(const VARIANT *v) {
    v = Deref(v);
    if (!v)
        return {};
    if (V_VT(v) == VT_BSTR && V_BSTR(v))
        return Narrow(std::wstring_view(V_BSTR(v), SysStringLen(V_BSTR(v))));
    if (V_VT(v) == (VT_BSTR | VT_BYREF) && V_BSTRREF(v) && *V_BSTRREF(v))
        return Narrow(std::wstring_view(*V_BSTRREF(v), SysStringLen(*V_BSTRREF(v))));
    return {};
}

long VariantLong(const VARIANT *v) {
    v = Deref(v);
    if (!v)
        return 0;
    VARIANT copy;
    VariantInit(&copy);
    long value = 0;
    if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT *>(v), 0, VT_I4)))
        value = V_I4(&copy);
    VariantClear(&copy);
    return value;
}

std::vector<unsigned char> VariantBytes(const VARIANT *v) {
    v = Deref(v);
    if (!v)
        return {};
    SAFEARRAY *array = nullptr;
    if (V_VT(v) == (VT_ARRAY | VT_UI1))
        array = V_ARRAY(v);
    else if (V_VT(v) == (VT_ARRAY | VT_UI1 | VT_BYREF) && V_ARRAYREF(v))
        array = *V_ARRAYREF(v);
    if (!array || SafeArrayGetDim(array) != 1)
        return {};
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    std::vector<unsigned char> bytes;
    void *data = nullptr;
    if (high >= low && SUCCEEDED(SafeArrayAccessData(array, &data))) {
        const auto *first = static_cast<const unsigned char *>(data);
        bytes.assign(first, first + (high - low + 1));
        SafeArrayUnaccessData(array);
    }
    return bytes;
}

void SetCancel(VARIANT *v, bool cancel) {
    if (v && V_VT(v) == (VT_BOOL | VT_BYREF) && V_BOOLREF(v))
        *V_BOOLREF(v) = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

bool IsSameObject(IUnknown *a, IUnknown *b) {
    if (!a || !b)
        return false;
    IUnknown *ua = nullptr, *ub = nullptr;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&ua));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&ub));
    const bool same = ua && ua == ub;
    if (ua)
        ua->Release();
    if (ub)
        ub->Release();
    return same;
}

// A BSTR owned for the length of one call.
class TBstr {
public:
    explicit TBstr(const std::string &text) : FText(SysAllocString(Widen(text).c_str())) {}
    ~TBstr() { SysFreeString(FText); }
    TBstr(const TBstr &) = delete;
    TBstr &operator=(const TBstr &) = delete;
    BSTR Get() const { return FText; }

private:
    BSTR FText;
};

template <typename T> void ReleaseAndClear(T *&p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

// The container: one COM object with every interface the control asks its site for. Its
// reference count keeps it alive while the control holds it; the host drops its own reference
// when it is destroyed, after the control has let go.
class TBrowserSite final : public IOleClientSite,
                           public IOleInPlaceSite,
                           public IOleInPlaceFrame,
                           public IDocHostUIHandler,
                           public IDispatch {
public:
    HWND Window = nullptr;
    IWebBrowser2 *Browser = nullptr;
    IWebBrowserHostEvents *Events = nullptr;
    bool ScrollBarsShown = true;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *object = static_cast<IOleClientSite *>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
            *object = static_cast<IOleInPlaceSite *>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) ||
                 IsEqualIID(riid, IID_IOleInPlaceFrame))
            *object = static_cast<IOleInPlaceFrame *>(this);
        else if (IsEqualIID(riid, IID_IDocHostUIHandler))
            *object = static_cast<IDocHostUIHandler *>(this);
        else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_DWebBrowserEvents2))
            *object = static_cast<IDispatch *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG refs = --FRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

    // IOleClientSite: nothing to save, no monikers, the control lives in our window.
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker **moniker) override {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer **container) override {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and frame).
    STDMETHODIMP GetWindow(HWND *window) override {
        if (!window)
            return E_POINTER;
        *window = Window;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        if (frame) {
            *frame = static_cast<IOleInPlaceFrame *>(this);
            AddRef();
        }
        if (document)
            *document = nullptr;
        if (position)
            GetClientRect(Window, position);
        if (clip)
            GetClientRect(Window, clip);
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = Window;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
        IOleInPlaceObject *inPlace = nullptr;
        if (Browser && rect &&
            SUCCEEDED(Browser->QueryInterface(IID_IOleInPlaceObject,
                                              reinterpret_cast<void **>(&inPlace)))) {
            inPlace->SetObjectRects(rect, rect);
            inPlace->Release();
        }
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no toolbars, menus or status line of ours.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: the page gets no context menu and no sunken border, and scroll bars
    // only when the view wants them. Everything else is the control's default.
    STDMETHODIMP ShowContextMenu(DWORD, POINT *, IUnknown *, IDispatch *) override { return S_OK; }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO *info) override {
        if (!info)
            return E_POINTER;
        info->cbSize = sizeof(DOCHOSTUIINFO);
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER;
        if (!ScrollBarsShown)
            info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        info->pchHostCss = nullptr;
        info->pchHostNS = nullptr;
        return S_OK;
    }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *, IOleInPlaceFrame *,
                        IOleInPlaceUIWindow *) override {
        return S_OK;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow *, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID *, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR *key, DWORD) override {
        if (key)
            *key = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP GetDropTarget(IDropTarget *, IDropTarget **target) override {
        if (target)
            *target = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetExternal(IDispatch **external) override {
        if (external)
            *external = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR *out) override {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP FilterDataObject(IDataObject *, IDataObject **out) override {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }

    // IDispatch: the DWebBrowserEvents2 sink. Arguments arrive last first.
    STDMETHODIMP GetTypeInfoCount(UINT *count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                        UINT *) override {
        if (!Events || !params)
            return S_OK;
        VARIANT *arg = params->rgvarg;
        const UINT count = params->cArgs;
        switch (id) {
        case DISPID_BEFORENAVIGATE2:
            if (count >= 7) {
                TBrowserNavigation navigation;
                navigation.TopLevel = IsTop(&arg[6]);
                navigation.Url = VariantText(&arg[5]);
                navigation.Flags = VariantLong(&arg[4]);
                navigation.TargetFrame = VariantText(&arg[3]);
                navigation.PostData = VariantBytes(&arg[2]);
                navigation.Headers = VariantText(&arg[1]);
                bool cancel = false;
                Events->BeforeNavigate2(navigation, cancel);
                SetCancel(&arg[0], cancel);
            }
            break;
        case DISPID_NAVIGATECOMPLETE2:
            if (count >= 2)
                Events->NavigateComplete2(VariantText(&arg[0]), IsTop(&arg[1]));
            break;
        case DISPID_DOCUMENTCOMPLETE:
            if (count >= 2)
                Events->DocumentComplete(VariantText(&arg[0]), IsTop(&arg[1]));
            break;
        case DISPID_NEWWINDOW2:
            // Every system served (Windows 10 and 11) follows an uncancelled NewWindow2 with
            // NewWindow3, which names the address; the caller is asked once, there. A control
            // that never sends NewWindow3 (Wine's, without its HTML engine) opens no pages that
            // could ask for windows either.
            break;
        case DISPID_NEWWINDOW3:
            if (count >= 5) {
                TBrowserNewWindow request;
                request.Flags = static_cast<unsigned long>(VariantLong(&arg[2]));
                request.Referrer = VariantText(&arg[1]);
                request.Url = VariantText(&arg[0]);
                NewWindow(request, &arg[4], &arg[3]);
            }
            break;
        case DISPID_NAVIGATEERROR:
            if (count >= 5) {
                bool cancel = false;
                Events->NavigateError(VariantText(&arg[3]), VariantText(&arg[2]),
                                      VariantLong(&arg[1]), cancel);
                SetCancel(&arg[0], cancel);
            }
            break;
        default:
            break;
        }
        return S_OK;
    }

private:
    ULONG FRefs = 1;

    bool IsTop(const VARIANT *v) {
        v = Deref(v);
        if (!v || V_VT(v) != VT_DISPATCH)
            return true;
        return IsSameObject(V_DISPATCH(v), Browser);
    }

    void NewWindow(const TBrowserNewWindow &request, VARIANT *dispatchOut, VARIANT *cancelArg) {
        bool cancel = false;
        TWebBrowserHost *target = nullptr;
        Events->NewWindow(request, cancel, target);
        SetCancel(cancelArg, cancel);
        if (!cancel && target && dispatchOut && V_VT(dispatchOut) == (VT_DISPATCH | VT_BYREF) &&
            V_DISPATCHREF(dispatchOut)) {
            auto *dispatch = static_cast<IDispatch *>(target->Application());
            if (dispatch) {
                dispatch->AddRef();
                *V_DISPATCHREF(dispatchOut) = dispatch;
            }
        }
    }
};

struct TWebBrowserHost::TImpl {
    HWND Window = nullptr;
    TBrowserSite *Site = nullptr;
    IOleObject *Object = nullptr;
    IWebBrowser2 *Browser = nullptr;
    IConnectionPoint *EventPoint = nullptr;
    DWORD Cookie = 0;

    template <typename T> T *Query(REFIID iid) const {
        T *result = nullptr;
        if (Browser)
            Browser->QueryInterface(iid, reinterpret_cast<void **>(&result));
        return result;
    }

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
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = kHostClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

TWebBrowserHost::TWebBrowserHost(void *parent, IWebBrowserHostEvents *events)
    : FImpl(std::make_unique<TImpl>()) {
    RegisterHostClass();
    TImpl &d = *FImpl;
    d.Window =
        CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                        static_cast<HWND>(parent), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!d.Window)
        return;
    d.Site = new TBrowserSite;
    d.Site->Window = d.Window;
    d.Site->Events = events;

    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void **>(&d.Object))) ||
        !d.Object)
        return;
    if (FAILED(d.Object->SetClientSite(static_cast<IOleClientSite *>(d.Site))) ||
        FAILED(d.Object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&d.Browser)))) {
        ReleaseAndClear(d.Browser);
        d.Object->SetClientSite(nullptr);
        ReleaseAndClear(d.Object);
        return;
    }
    d.Site->Browser = d.Browser;

    IConnectionPointContainer *points = nullptr;
    if (SUCCEEDED(d.Browser->QueryInterface(IID_IConnectionPointContainer,
                                            reinterpret_cast<void **>(&points)))) {
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &d.EventPoint)) &&
            FAILED(d.EventPoint->Advise(static_cast<IDispatch *>(d.Site), &d.Cookie)))
            ReleaseAndClear(d.EventPoint);
        points->Release();
    }

    RECT rect{};
    GetClientRect(d.Window, &rect);
    d.Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite *>(d.Site), 0,
                     d.Window, &rect);
    // The control's own dialogs (script errors, security prompts) would stop a game page
    // behind a box players cannot answer.
    d.Browser->put_Silent(VARIANT_TRUE);
    d.Browser->put_RegisterAsDropTarget(VARIANT_FALSE);
}

TWebBrowserHost::~TWebBrowserHost() {
    TImpl &d = *FImpl;
    if (d.EventPoint) {
        d.EventPoint->Unadvise(d.Cookie);
        ReleaseAndClear(d.EventPoint);
    }
    if (d.Site) {
        d.Site->Events = nullptr;
        d.Site->Browser = nullptr;
    }
    if (d.Browser) {
        d.Browser->Stop();
        ReleaseAndClear(d.Browser);
    }
    if (d.Object) {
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
    IHTMLWindow2 *window = nullptr;
    bool ran = false;
    if (SUCCEEDED(document->get_parentWindow(&window)) && window) {
        TBstr code(script);
        TBstr language("JavaScript");
        VARIANT result;
        VariantInit(&result);
        ran = SUCCEEDED(window->execScript(code.Get(), language.Get(), &result));
        VariantClear(&result);
        window->Release();
    }
    document->Release();
    return ran;
}

void TWebBrowserHost::SetBounds(int left, int top, int width, int height) {
    TImpl &d = *FImpl;
    if (!d.Window)
        return;
    MoveWindow(d.Window, left, top, width, height, TRUE);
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

void TWebBrowserHost::SetScrollBars(bool shown) {
    if (FImpl->Site)
        FImpl->Site->ScrollBarsShown = shown;
}

bool TWebBrowserHost::ScrollBars() const {
    return !FImpl->Site || FImpl->Site->ScrollBarsShown;
}

bool TWebBrowserHost::TranslateKeyMessage(const void *message) {
    auto *active = FImpl->Query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    if (!active || !message) {
        ReleaseAndClear(active);
        return false;
    }
    MSG copy = *static_cast<const MSG *>(message);
    const bool taken = active->TranslateAccelerator(&copy) == S_OK;
    active->Release();
    return taken;
}

bool SetBrowserEmulation(const std::string &exeName, unsigned long mode) {
    HKEY key = nullptr;
    const wchar_t path[] =
        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD value = mode;
    const bool written =
        RegSetValueExW(key, Widen(exeName).c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE *>(&value), sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

std::string ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

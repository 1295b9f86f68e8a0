#include "WebBrowserHost.h"

#include "Win32Text.h"
#include "WindowClass.h"

#include "platform/BrowserKeys.h"

#include <docobj.h>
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

bool VariantBool(const VARIANT *v) {
    return VariantLong(v) != 0;
}

// The top document of a browser object (the control, or a frame's browser); null without one.
IHTMLDocument2 *DocumentOf(IDispatch *browserObject) {
    IWebBrowser2 *browser = nullptr;
    if (!browserObject || FAILED(browserObject->QueryInterface(
                              IID_IWebBrowser2, reinterpret_cast<void **>(&browser))))
        return nullptr;
    IDispatch *dispatch = nullptr;
    IHTMLDocument2 *document = nullptr;
    if (SUCCEEDED(browser->get_Document(&dispatch)) && dispatch) {
        dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void **>(&document));
        dispatch->Release();
    }
    browser->Release();
    return document;
}

bool ExecScriptIn(IHTMLDocument2 *document, const std::string &script) {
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
    return ran;
}

// The control asks the host's ShowMessage for alert and confirm but shows prompt's box
// itself. Every document (the top page's and each frame's, as each commits) gets a prompt that
// asks the program instead, through the host's window.external; a page that runs a prompt
// before its document has committed gets the control's own box.
const char kPromptScript[] =
    "(function(){var w=window;if(w.__tarvessaPrompt)return;var x=w.external;if(!x)return;"
    "w.__tarvessaPrompt=true;w.prompt=function(m,d){var r=x.TarvessaPrompt("
    "m===undefined?'':String(m),d===undefined||d===null?'':String(d));"
    "return r===undefined?null:r;};})();";
const wchar_t kPromptMethod[] = L"TarvessaPrompt";

// The download manager's service (it has the interface's own ID), by value: the compiler's
// headers do not name it.
const GUID kDownloadManagerService = {
    0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};
// The system's import libraries lack these two; their values are the interfaces' own.
const GUID kDocHostShowUI = {
    0xc4d244b0, 0xd43e, 0x11cf, {0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a}};
const GUID kDocHostCommandGroup = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
constexpr DISPID kPromptDispId = 1;

std::string VariantString(const VARIANT *v) {
    v = Deref(v);
    if (!v)
        return {};
    VARIANT copy;
    VariantInit(&copy);
    std::string text;
    if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT *>(v), 0, VT_BSTR)) &&
        V_BSTR(&copy))
        text = Narrow(std::wstring_view(V_BSTR(&copy), SysStringLen(V_BSTR(&copy))));
    VariantClear(&copy);
    return text;
}

} // namespace

class TBrowserSite;

// window.external of the host's pages: the one method the program's prompt calls.
class TPageExternal final : public IDispatch {
public:
    IWebBrowserHostEvents **Events = nullptr; // the site's, cleared with it

    STDMETHODIMP QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch))
            return E_NOINTERFACE;
        *object = static_cast<IDispatch *>(this);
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
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID,
                               DISPID *ids) override {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            if (i == 0 && names[0] && lstrcmpiW(names[0], kPromptMethod) == 0)
                ids[0] = kPromptDispId;
            else
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *result,
                        EXCEPINFO *, UINT *) override {
        if (id != kPromptDispId)
            return DISP_E_MEMBERNOTFOUND;
        // Arguments arrive last first.
        std::string message, initial;
        if (params && params->cArgs >= 1)
            message = VariantString(&params->rgvarg[params->cArgs - 1]);
        if (params && params->cArgs >= 2)
            initial = VariantString(&params->rgvarg[params->cArgs - 2]);
        std::optional<std::string> answer;
        if (Events && *Events)
            answer = (*Events)->ScriptPrompt(message, initial);
        if (result) {
            VariantInit(result);
            if (answer) {
                V_VT(result) = VT_BSTR;
                V_BSTR(result) = SysAllocString(Widen(*answer).c_str());
            } else {
                V_VT(result) = VT_NULL;
            }
        }
        return S_OK;
    }

private:
    ULONG FRefs = 1;
};

// The container: one COM object with every interface the control asks its site for. Its
// reference count keeps it alive while the control holds it; the host drops its own reference
// when it is destroyed, after the control has let go.
class TBrowserSite final : public IOleClientSite,
                           public IOleInPlaceSite,
                           public IOleInPlaceFrame,
                           public IDocHostUIHandler,
                           public IDocHostShowUI,
                           public IOleCommandTarget,
                           public IServiceProvider,
                           public IDispatch {
public:
    HWND Window = nullptr;
    IWebBrowser2 *Browser = nullptr;
    IWebBrowserHostEvents *Events = nullptr;
    bool ScrollBarsShown = true;
    // The download-manager service offered to the control; null for none.
    IUnknown *DownloadManager = nullptr;

    TBrowserSite() : FExternal(new TPageExternal) { FExternal->Events = &Events; }
    ~TBrowserSite() {
        FExternal->Events = nullptr;
        FExternal->Release();
        ReleaseAndClear(DownloadManager);
    }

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
        else if (IsEqualIID(riid, kDocHostShowUI))
            *object = static_cast<IDocHostShowUI *>(this);
        else if (IsEqualIID(riid, IID_IOleCommandTarget))
            *object = static_cast<IOleCommandTarget *>(this);
        else if (IsEqualIID(riid, IID_IServiceProvider))
            *object = static_cast<IServiceProvider *>(this);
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
    // The page gets every key; the control's own commands behind some of them (a new window,
    // going back, reloading) are the program's to give, and are not carried out here.
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID *, DWORD) override {
        if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
            return S_FALSE;
        TEngineKey key;
        key.VirtualKey = static_cast<unsigned>(msg->wParam);
        key.Ctrl = GetKeyState(VK_CONTROL) < 0;
        key.Alt = GetKeyState(VK_MENU) < 0;
        key.Shift = GetKeyState(VK_SHIFT) < 0;
        return IsEngineCommandKey(key) ? S_OK : S_FALSE;
    }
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
        if (!external)
            return E_POINTER;
        *external = FExternal;
        FExternal->AddRef();
        return S_OK;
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

    // IDocHostShowUI: alert and confirm come here; every other box is the control's.
    STDMETHODIMP ShowMessage(HWND, LPOLESTR text, LPOLESTR, DWORD type, LPOLESTR, DWORD,
                             LRESULT *result) override {
        if (!Events)
            return S_FALSE;
        TBrowserMessageKind kind;
        switch (type & MB_TYPEMASK) {
        case MB_OK:
            kind = TBrowserMessageKind::Alert;
            break;
        case MB_OKCANCEL:
            kind = TBrowserMessageKind::Confirm;
            break;
        default:
            return S_FALSE;
        }
        bool accepted = false;
        const std::string message = text ? Narrow(text) : std::string();
        if (!Events->ScriptMessage(kind, message, accepted))
            return S_FALSE;
        if (result)
            *result = accepted ? IDOK : IDCANCEL;
        return S_OK;
    }
    STDMETHODIMP ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch *) override {
        return E_NOTIMPL;
    }

    // IOleCommandTarget: a script error of a page goes unreported and its scripts go on, as in
    // a browser; a box about it would hold up the game behind a question players cannot
    // answer usefully.
    STDMETHODIMP QueryStatus(const GUID *, ULONG, OLECMD *, OLECMDTEXT *) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Exec(const GUID *group, DWORD id, DWORD, VARIANT *, VARIANT *out) override {
        if (!group || !IsEqualGUID(*group, kDocHostCommandGroup))
            return OLECMDERR_E_UNKNOWNGROUP;
        if (id != OLECMDID_SHOWSCRIPTERROR)
            return OLECMDERR_E_NOTSUPPORTED;
        if (out) {
            VariantClear(out);
            V_VT(out) = VT_BOOL;
            V_BOOL(out) = VARIANT_TRUE; // keep running the page's scripts
        }
        return S_OK;
    }

    // IServiceProvider: the program's download manager, when it offers one.
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (DownloadManager && IsEqualGUID(service, kDownloadManagerService))
            return DownloadManager->QueryInterface(riid, object);
        return E_NOINTERFACE;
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
                NameFrame(&arg[6], navigation);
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
            if (count >= 2) {
                GivePrompt(&arg[1]);
                Events->NavigateComplete2(VariantText(&arg[0]), IsTop(&arg[1]));
            }
            break;
        case DISPID_DOCUMENTCOMPLETE:
            if (count >= 2) {
                GivePrompt(&arg[1]);
                Events->DocumentComplete(VariantText(&arg[0]), IsTop(&arg[1]));
            }
            break;
        case DISPID_TITLECHANGE:
            if (count >= 1)
                Events->TitleChange(VariantText(&arg[0]));
            break;
        case DISPID_WINDOWSETLEFT:
        case DISPID_WINDOWSETTOP:
        case DISPID_WINDOWSETWIDTH:
        case DISPID_WINDOWSETHEIGHT:
        case DISPID_WINDOWSETRESIZABLE:
            if (count >= 1)
                Events->WindowSetting(SettingOf(id), VariantLong(&arg[0]));
            break;
        case DISPID_ONVISIBLE:
            if (count >= 1)
                Events->VisibleRequest(VariantBool(&arg[0]));
            break;
        case DISPID_WINDOWCLOSING:
            if (count >= 2) {
                bool cancel = false;
                Events->WindowClosing(cancel);
                SetCancel(&arg[0], cancel);
            }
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
    TPageExternal *FExternal;

    static TBrowserWindowSetting SettingOf(DISPID id) {
        switch (id) {
        case DISPID_WINDOWSETLEFT:
            return TBrowserWindowSetting::Left;
        case DISPID_WINDOWSETTOP:
            return TBrowserWindowSetting::Top;
        case DISPID_WINDOWSETWIDTH:
            return TBrowserWindowSetting::Width;
        case DISPID_WINDOWSETHEIGHT:
            return TBrowserWindowSetting::Height;
        default:
            return TBrowserWindowSetting::Resizable;
        }
    }

    void GivePrompt(const VARIANT *browserObject) {
        browserObject = Deref(browserObject);
        if (!browserObject || V_VT(browserObject) != VT_DISPATCH)
            return;
        if (IHTMLDocument2 *document = DocumentOf(V_DISPATCH(browserObject))) {
            ExecScriptIn(document, kPromptScript);
            document->Release();
        }
    }

    bool IsTop(const VARIANT *v) {
        v = Deref(v);
        if (!v || V_VT(v) != VT_DISPATCH)
            return true;
        return IsSameObject(V_DISPATCH(v), Browser);
    }

    // Who navigates, as the control says: the top browser, or a frame that is another browser
    // object, whose document's address the control itself reports. Nothing here comes from
    // the page.
    void NameFrame(const VARIANT *v, TBrowserNavigation &navigation) {
        v = Deref(v);
        IDispatch *frame = v && V_VT(v) == VT_DISPATCH ? V_DISPATCH(v) : nullptr;
        navigation.TopLevel = frame && IsSameObject(frame, Browser);
        navigation.Frame = frame;
        if (!frame || navigation.TopLevel)
            return;
        IWebBrowser2 *browser = nullptr;
        if (FAILED(frame->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&browser))) ||
            !browser)
            return;
        BSTR location = nullptr;
        if (SUCCEEDED(browser->get_LocationURL(&location)) && location) {
            navigation.FrameUrl = Narrow(std::wstring_view(location, SysStringLen(location)));
            SysFreeString(location);
        }
        browser->Release();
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
    // The control stays out of silent mode, which would drop a page's alert and confirm
    // unseen: script errors are kept quiet by the site's command target instead.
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

void *TWebBrowserHost::EventSink() const {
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

bool TWebBrowserHost::TranslateKeyMessage(const TKeyMessage &message) {
    MSG m{};
    m.hwnd = static_cast<HWND>(message.Window);
    m.message = message.Message;
    m.wParam = message.WParam;
    m.lParam = message.LParam;
    m.time = message.Time;
    m.pt = {message.X, message.Y};
    return TranslateKeyMessage(&m);
}

void TWebBrowserHost::SetDownloadManager(void *manager) {
    if (!FImpl->Site) {
        if (manager)
            static_cast<IUnknown *>(manager)->Release();
        return;
    }
    ReleaseAndClear(FImpl->Site->DownloadManager);
    FImpl->Site->DownloadManager = static_cast<IUnknown *>(manager);
}

void TWebBrowserHost::RegisterAsBrowser() {
    if (FImpl->Browser)
        FImpl->Browser->put_RegisterAsBrowser(VARIANT_TRUE);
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

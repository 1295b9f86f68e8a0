#pragma once
// The WebBrowser control's site: one COM object with every interface the control asks its
// container for (client site, in-place site and frame, the document host's UI handler and its
// message boxes, the command target, the service provider, and the DWebBrowserEvents2 sink),
// turning what the control reports into IWebBrowserHostEvents (the sink is in
// BrowserSiteEvents.cpp). Only WebBrowserHost.cpp uses it.

#include "platform/web/BrowserKeys.h"
#include "platform/win32/ComSupport.h"
#include "platform/win32/PageExternal.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Text.h"

#include <docobj.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <oleidl.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

// The top document of a browser object (the control, or a frame's browser); null without one.
IHTMLDocument2 *DocumentOf(IDispatch *browserObject);
// Runs script in the document's window; false when it could not.
bool ExecScriptIn(IHTMLDocument2 *document, const std::string &script);

// The control asks the host's ShowMessage for alert and confirm but shows prompt's box
// itself. Every document (the top page's and each frame's, as each commits) gets a prompt that
// asks the program instead, through the host's window.external; a page that runs a prompt
// before its document has committed gets the control's own box.
inline constexpr char kPromptScript[] =
    "(function(){var w=window;if(w.__tarvessaPrompt)return;var x=w.external;if(!x)return;"
    "w.__tarvessaPrompt=true;w.prompt=function(m,d){var r=x.TarvessaPrompt("
    "m===undefined?'':String(m),d===undefined||d===null?'':String(d));"
    "return r===undefined?null:r;};})();";

// The download manager's service (it has the interface's own ID), by value: the compiler's
// headers do not name it.
inline constexpr GUID kDownloadManagerService = {
    0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};
// The system's import libraries lack these two; their values are the interfaces' own.
inline constexpr GUID kDocHostShowUI = {
    0xc4d244b0, 0xd43e, 0x11cf, {0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a}};
inline constexpr GUID kDocHostCommandGroup = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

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
                        UINT *) override;

private:
    ULONG FRefs = 1;
    TPageExternal *FExternal;

    static TBrowserWindowSetting SettingOf(DISPID id);
    void GivePrompt(const VARIANT *browserObject);
    bool IsTop(const VARIANT *v);
    void NameFrame(const VARIANT *v, TBrowserNavigation &navigation);
    void NewWindow(const TBrowserNewWindow &request, VARIANT *dispatchOut, VARIANT *cancelArg);
};

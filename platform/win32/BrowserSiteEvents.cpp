// The site's DWebBrowserEvents2 sink: what the control reports about navigation, documents,
// titles, window requests and errors, passed to the host's events with the frame named as the
// control names it. Arguments arrive last first.
#include "platform/win32/BrowserSite.h"

STDMETHODIMP TBrowserSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *,
                                  EXCEPINFO *, UINT *) {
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
            Events->NavigateError(VariantText(&arg[3]), VariantText(&arg[2]), VariantLong(&arg[1]),
                                  cancel);
            SetCancel(&arg[0], cancel);
        }
        break;
    default:
        break;
    }
    return S_OK;
}

TBrowserWindowSetting TBrowserSite::SettingOf(DISPID id) {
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

void TBrowserSite::GivePrompt(const VARIANT *browserObject) {
    browserObject = Deref(browserObject);
    if (!browserObject || V_VT(browserObject) != VT_DISPATCH)
        return;
    if (IHTMLDocument2 *document = DocumentOf(V_DISPATCH(browserObject))) {
        ExecScriptIn(document, kPromptScript);
        document->Release();
    }
}

bool TBrowserSite::IsTop(const VARIANT *v) {
    v = Deref(v);
    if (!v || V_VT(v) != VT_DISPATCH)
        return true;
    return IsSameObject(V_DISPATCH(v), Browser);
}

// Who navigates, as the control says: the top browser, or a frame that is another browser
// object, whose document's address the control itself reports. Nothing here comes from
// the page.
void TBrowserSite::NameFrame(const VARIANT *v, TBrowserNavigation &navigation) {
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

void TBrowserSite::NewWindow(const TBrowserNewWindow &request, VARIANT *dispatchOut,
                             VARIANT *cancelArg) {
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

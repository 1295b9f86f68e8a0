#pragma once
// window.external of the WebBrowser control's pages: the one method the program's prompt calls
// (see kPromptScript in BrowserSite.h). Offers a page nothing a page may not do: a prompt
// answered by the player.

#include "platform/win32/ComSupport.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Text.h"

#include <oaidl.h>
#include <windows.h>

#include <optional>
#include <string>

inline constexpr wchar_t kPromptMethod[] = L"TarvessaPrompt";
inline constexpr DISPID kPromptDispId = 1;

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
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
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

#pragma once
// The completion and event handlers the runtime calls back, as small COM objects of our own:
// mingw-w64 has no wrl/implements.h to make them. One class template serves every handler
// interface: its Invoke, with that interface's own parameters, calls a function object.
//
// A handler may be called after the object that registered it is gone (a creation that
// completes late, an event already on its way when the handler was removed); the function
// object is therefore written to check, through a TAliveFlag, that its owner still exists.

#include "platform/win32/ComSupport.h"
#include "platform/win32/webview2/WebView2Api.h"

#include <functional>
#include <memory>
#include <utility>

template <class I, class Invoke = decltype(&I::Invoke)> class TComHandler;

template <class I, class Base, class... Args>
class TComHandler<I, HRESULT (STDMETHODCALLTYPE Base::*)(Args...)> final : public I {
public:
    using TFunction = std::function<HRESULT(Args...)>;
    explicit TComHandler(TFunction function) : FFunction(std::move(function)) {}
    virtual ~TComHandler() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(I))) {
            *out = static_cast<I *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --FReferences;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        return FFunction ? FFunction(args...) : S_OK;
    }

private:
    ULONG FReferences = 1;
    TFunction FFunction;
};

// A handler object for interface I around a function object taking Invoke's parameters.
template <class I, class F> TComPtr<I> MakeHandler(F &&function) {
    TComPtr<I> handler;
    handler.Attach(new TComHandler<I>(std::forward<F>(function)));
    return handler;
}

// Lets a handler tell whether the object that registered it still exists: the owner holds
// the flag, handlers hold a weak reference to it.
class TAliveFlag {
public:
    std::weak_ptr<int> Watch() const { return FFlag; }

private:
    std::shared_ptr<int> FFlag = std::make_shared<int>(0);
};

// Text handed out by the runtime (an LPWSTR out-parameter), freed once read.
class TCoText {
public:
    TCoText() = default;
    TCoText(const TCoText &) = delete;
    TCoText &operator=(const TCoText &) = delete;
    ~TCoText() { CoTaskMemFree(FText); }
    LPWSTR *operator&() {
        CoTaskMemFree(FText);
        FText = nullptr;
        return &FText;
    }
    const wchar_t *Get() const { return FText ? FText : L""; }

private:
    LPWSTR FText = nullptr;
};

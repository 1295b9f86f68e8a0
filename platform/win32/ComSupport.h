#pragma once
// The COM plumbing the system's controls need, in one place: reading the VARIANTs their events
// carry, a BSTR for one call, comparing two objects by identity, and the one smart pointer the
// Windows backend uses (TComPtr).

#include "platform/win32/Win32Text.h"

#include <oaidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <vector>

template <class I> using TComPtr = Microsoft::WRL::ComPtr<I>;

// Follows by-reference variants (the events pass most arguments as VARIANT* to VARIANT) down
// to the one that holds the value.
const VARIANT *Deref(const VARIANT *v);
// A BSTR (or BSTR by reference) as UTF-8; empty for anything else.
std::string VariantText(const VARIANT *v);
// Any variant converted to text, as a script's argument would be.
std::string VariantString(const VARIANT *v);
long VariantLong(const VARIANT *v);
bool VariantBool(const VARIANT *v);
// A one-dimensional byte array (a request's body).
std::vector<unsigned char> VariantBytes(const VARIANT *v);
// Sets a by-reference VARIANT_BOOL argument (an event's Cancel).
void SetCancel(VARIANT *v, bool cancel);
// Whether two interface pointers are one object (their IUnknown is the same).
bool IsSameObject(IUnknown *a, IUnknown *b);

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

#include "platform/win32/ComSupport.h"

#include "platform/win32/Win32Text.h"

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

bool VariantBool(const VARIANT *v) {
    return VariantLong(v) != 0;
}

std::string VariantString(const VARIANT *v) {
    v = Deref(v);
    if (!v)
        return {};
    VARIANT copy;
    VariantInit(&copy);
    std::string text;
    if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT *>(v), 0, VT_BSTR)) && V_BSTR(&copy))
        text = Narrow(std::wstring_view(V_BSTR(&copy), SysStringLen(V_BSTR(&copy))));
    VariantClear(&copy);
    return text;
}

/*
 * Presents WinINet's cache through find-first, find-next and close calls, turning each native
 * entry into UTF-8 text and packing it into the caller's buffer. The handle is a heap object that
 * carries the native enumeration and the entry last read, so separate walks do not disturb each
 * other. Failures return null or 0 and leave their code in FLastError, which a later success does
 * not clear.
 */
#include "platform/win32/Win32UrlCache.h"

#include "platform/WideText.h"
#include "platform/win32/WinInetStore.h"

struct TWin32UrlCache::TEnumeration {
    std::unique_ptr<TWinInetEnumeration> Native;
    // The entry read from the cache and not yet handed out, in the caller's text.
    std::string Url;
    DWORD Type = 0;
    DWORD Size = 0;
    bool Pending = false;
};

TWin32UrlCache::TWin32UrlCache() = default;
TWin32UrlCache::~TWin32UrlCache() = default;

BOOL TWin32UrlCache::Deliver(TEnumeration &e, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
    // A failed packing is reported as a short buffer, which tells the caller to come back with a
    // larger one.
    if (!PackCacheEntry(entry, size, e.Url, e.Type, e.Size)) {
        FLastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    return 1;
}

namespace {

void Take(const TWinInetEntry &native, std::string &url, DWORD &type, DWORD &size) {
    url = Utf16ToUtf8(native.Url);
    type = native.Type;
    // Sizes are clamped to 32 bits: an entry of 5368709120 bytes is reported as 4294967295, where
    // a plain cast would give 1073741824.
    size = native.Size > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(native.Size);
}

} // namespace

HANDLE TWin32UrlCache::FindFirstUrlCacheEntryA(const char *searchPattern,
                                               INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
    if (searchPattern && *searchPattern) {
        FLastError = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    auto e = std::make_unique<TEnumeration>();
    TWinInetEntry native;
    std::uint32_t error = 0;
    e->Native = TWinInetEnumeration::Open(native, &error);
    if (!e->Native) {
        FLastError = error;
        return nullptr;
    }
    Take(native, e->Url, e->Type, e->Size);
    // A first entry that does not fit opens nothing: the caller asks FindFirst again.
    if (!Deliver(*e, entry, size))
        return nullptr;
    // Ownership passes to the caller, who must hand the handle to FindCloseUrlCache even after the
    // walk has reached its end.
    return e.release();
}

BOOL TWin32UrlCache::FindNextUrlCacheEntryA(HANDLE enumeration, INTERNET_CACHE_ENTRY_INFOA *entry,
                                            DWORD *size) {
    if (!enumeration) {
        FLastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    auto &e = *static_cast<TEnumeration *>(enumeration);
    // The entry that did not fit last time is still the one to hand out.
    if (!e.Pending) {
        TWinInetEntry native;
        std::uint32_t error = 0;
        if (!e.Native->Next(native, &error)) {
            FLastError = error;
            return 0;
        }
        Take(native, e.Url, e.Type, e.Size);
        e.Pending = true;
    }
    if (!Deliver(e, entry, size))
        return 0;
    // Cleared only after delivery, so a failed call leaves the entry for the retry instead of
    // reading past it.
    e.Pending = false;
    return 1;
}

BOOL TWin32UrlCache::DeleteUrlCacheEntry(const char *url) {
    if (!url) {
        FLastError = ERROR_FILE_NOT_FOUND;
        return 0;
    }
    if (const std::uint32_t error = DeleteWinInetEntry(Utf8ToUtf16(url))) {
        FLastError = error;
        return 0;
    }
    return 1;
}

BOOL TWin32UrlCache::FindCloseUrlCache(HANDLE enumeration) {
    if (!enumeration) {
        FLastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    delete static_cast<TEnumeration *>(enumeration);
    return 1;
}

void InstallWin32UrlCache() {
    // Static because SetUrlCache is given its address, which has to outlive this call.
    static TWin32UrlCache cache;
    SetUrlCache(&cache);
}

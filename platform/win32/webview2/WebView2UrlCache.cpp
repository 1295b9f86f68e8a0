/*
 * Keeps each walk's position in a heap object handed out as the HANDLE, and steps it through a
 * fixed table of two entries. A delete of the cache entry calls the clearer at once, or inside a
 * batch sets a flag that EndDeleteBatch acts on. Failures return null or zero with the reason in
 * FLastError, which later successes leave as it was.
 */
#include "platform/win32/webview2/WebView2UrlCache.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

struct TEnumeration {
    int Next = 0;
};

struct TEntry {
    const char *Url;
    DWORD Type;
};

const TEntry kEntries[] = {
    {TWebView2UrlCache::kCacheEntry, NORMAL_CACHE_ENTRY},
    {TWebView2UrlCache::kCookieEntry, NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY},
};

} // namespace

TWebView2UrlCache::TWebView2UrlCache(TWebView2CacheClearer clear) : FClear(std::move(clear)) {}

BOOL TWebView2UrlCache::Deliver(int &next, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
    if (next >= int(std::size(kEntries))) {
        FLastError = ERROR_NO_MORE_ITEMS;
        return 0;
    }
    const TEntry &e = kEntries[next];
    if (!PackCacheEntry(entry, size, e.Url, e.Type)) {
        FLastError = ERROR_INSUFFICIENT_BUFFER; // the same entry comes with a larger buffer
        return 0;
    }
    // Moves on only after packing worked, so a FindNext refused for size stays at 1 and a retry
    // still gets the cookie entry.
    ++next;
    return 1;
}

HANDLE TWebView2UrlCache::FindFirstUrlCacheEntryA(const char *searchPattern,
                                                  INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
    // Even the exact URL of a table entry is not looked up; a null pattern alone starts a walk.
    if (searchPattern) {
        FLastError = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // An entry that does not fit ends this enumeration: the caller asks FindFirst again with
    // a larger buffer.
    auto e = std::make_unique<TEnumeration>();
    if (!Deliver(e->Next, entry, size))
        return nullptr;
    // The caller owns the walk from here, until FindCloseUrlCache deletes it.
    return e.release();
}

BOOL TWebView2UrlCache::FindNextUrlCacheEntryA(HANDLE enumeration,
                                               INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
    if (!enumeration) {
        FLastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    return Deliver(static_cast<TEnumeration *>(enumeration)->Next, entry, size);
}

BOOL TWebView2UrlCache::DeleteUrlCacheEntry(const char *url) {
    if (!url || std::strcmp(url, kCacheEntry) != 0) {
        // The cookie entry, or an address the walk never got from here.
        FLastError = ERROR_FILE_NOT_FOUND;
        return 0;
    }
    if (FBatching) {
        // Success here means queued; the clearer's real answer comes from EndDeleteBatch.
        FCacheQueued = true;
        return 1;
    }
    if (FClear && FClear())
        return 1;
    FLastError = ERROR_GEN_FAILURE;
    return 0;
}

BOOL TWebView2UrlCache::FindCloseUrlCache(HANDLE enumeration) {
    delete static_cast<TEnumeration *>(enumeration);
    return 1;
}

void TWebView2UrlCache::BeginDeleteBatch() {
    FBatching = true;
    FCacheQueued = false;
}

BOOL TWebView2UrlCache::EndDeleteBatch() {
    FBatching = false;
    // Resetting the flag while reading it keeps a repeated EndDeleteBatch from clearing twice.
    if (!std::exchange(FCacheQueued, false))
        return 1;
    if (FClear && FClear())
        return 1;
    FLastError = ERROR_GEN_FAILURE;
    return 0;
}

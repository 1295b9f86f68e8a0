#pragma once
// The URL cache of the WebView2 profile, as the cache cleaner walks it.
//
// Implements: the contract of platform/UrlCache.h over a store the runtime only clears by kind
// of data: the walk meets one entry for the cached data (the HTTP disk cache and the pages'
// cache storage) and one cookie entry; deleting the first clears those kinds through the
// runtime (ClearBrowsingData), once per batch, and waits for its answer; the cookies stay, so
// the player's login survives a cleaning.
// Does not: list single cached addresses (the runtime does not show them), or delete anything
// while no view of the runtime exists.

#include "platform/UrlCache.h"

#include <functional>

// Clears the profile's cached data and answers whether it was cleared.
using TWebView2CacheClearer = std::function<bool()>;

class TWebView2UrlCache final : public IUrlCache {
public:
    static constexpr const char *kCacheEntry = "webview2://profile/cache";
    static constexpr const char *kCookieEntry = "webview2://profile/cookies";

    explicit TWebView2UrlCache(TWebView2CacheClearer clear);
    HANDLE FindFirstUrlCacheEntryA(const char *searchPattern, INTERNET_CACHE_ENTRY_INFOA *entry,
                                   DWORD *size) override;
    BOOL FindNextUrlCacheEntryA(HANDLE enumeration, INTERNET_CACHE_ENTRY_INFOA *entry,
                                DWORD *size) override;
    BOOL DeleteUrlCacheEntry(const char *url) override;
    BOOL FindCloseUrlCache(HANDLE enumeration) override;
    DWORD GetLastError() const override { return FLastError; }
    void BeginDeleteBatch() override;
    BOOL EndDeleteBatch() override;

private:
    BOOL Deliver(int &next, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size);
    TWebView2CacheClearer FClear;
    DWORD FLastError = ERROR_SUCCESS;
    bool FBatching = false;
    bool FCacheQueued = false;
};

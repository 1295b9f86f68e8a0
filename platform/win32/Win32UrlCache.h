#pragma once
// The URL cache over WinINet's own (the cache the system's WebBrowser control fills).
//
// Implements: FindFirst/FindNext over the whole cache (search patterns other than none are
// not supported and fail with ERROR_FILE_NOT_FOUND), each entry's URL converted losslessly to
// UTF-8 and back for deletion; an entry that does not fit the caller's buffer stays pending
// for the next call, as the contract in platform/UrlCache.h asks; cookie entries keep their
// COOKIE_CACHE_ENTRY mark. Several enumerations may be open at once.
// Does not yet: local file names of entries (the cleaner never reads them).

#include "platform/UrlCache.h"

#include <memory>

class TWin32UrlCache final : public IUrlCache {
public:
    TWin32UrlCache();
    ~TWin32UrlCache() override;
    HANDLE FindFirstUrlCacheEntryA(const char *searchPattern, INTERNET_CACHE_ENTRY_INFOA *entry,
                                   DWORD *size) override;
    BOOL FindNextUrlCacheEntryA(HANDLE enumeration, INTERNET_CACHE_ENTRY_INFOA *entry,
                                DWORD *size) override;
    BOOL DeleteUrlCacheEntry(const char *url) override;
    BOOL FindCloseUrlCache(HANDLE enumeration) override;
    DWORD GetLastError() const override { return FLastError; }

private:
    struct TEnumeration;
    BOOL Deliver(TEnumeration &e, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size);
    DWORD FLastError = ERROR_SUCCESS;
};

// Makes WinINet's cache the platform's URL cache.
void InstallWin32UrlCache();

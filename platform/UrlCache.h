#pragma once
// The browser's URL cache as the forms walk it: an enumeration that writes one entry at a
// time into the caller's buffer, deletion by URL, and the error of the last failed call.
//
// The contract, for every store behind it:
// - FindFirstUrlCacheEntryA and FindNextUrlCacheEntryA write an INTERNET_CACHE_ENTRY_INFOA
//   followed by its strings into the buffer, whose size the caller passes in *size. When the
//   entry does not fit they fail with ERROR_INSUFFICIENT_BUFFER and write the size it needs
//   into *size; FindNext then stays on that entry, so the next call with a larger buffer gets
//   it. Past the last entry (or in an empty store) they fail with ERROR_NO_MORE_ITEMS.
// - FindFirst returns a handle, or null on failure; FindClose ends the enumeration.
// - DeleteUrlCacheEntry removes exactly the data of that entry.
// - GetLastError is the error of the last failed call.

#include "platform/Types.h"

#include <string>

using HANDLE = void *;
using BOOL = int;

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_TIMEOUT = 1460;

inline constexpr DWORD NORMAL_CACHE_ENTRY = 0x00000001;
inline constexpr DWORD COOKIE_CACHE_ENTRY = 0x00100000;

struct INTERNET_CACHE_ENTRY_INFOA {
    DWORD dwStructSize;
    char *lpszSourceUrlName;
    char *lpszLocalFileName;
    DWORD CacheEntryType;
    DWORD dwUseCount;
    DWORD dwSizeLow;
    DWORD dwSizeHigh;
};

class IUrlCache {
public:
    virtual ~IUrlCache() = default;
    virtual HANDLE FindFirstUrlCacheEntryA(const char *searchPattern,
                                           INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) = 0;
    virtual BOOL FindNextUrlCacheEntryA(HANDLE enumeration, INTERNET_CACHE_ENTRY_INFOA *entry,
                                        DWORD *size) = 0;
    virtual BOOL DeleteUrlCacheEntry(const char *url) = 0;
    virtual BOOL FindCloseUrlCache(HANDLE enumeration) = 0;
    virtual DWORD GetLastError() const = 0;
};

// The platform's store; an empty one until a backend installs its own.
IUrlCache &UrlCache();
void SetUrlCache(IUrlCache *cache);

// For stores: writes an entry with its strings into a caller's buffer of *size bytes. When it
// does not fit, writes the size needed into *size and returns false.
bool PackCacheEntry(INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size, const std::string &url,
                    DWORD type, DWORD dataSize = 0);

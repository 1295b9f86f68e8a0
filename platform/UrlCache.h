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
// - Between BeginDeleteBatch and EndDeleteBatch a store may gather deletions and carry them
//   out together at the end, for stores where removing many entries at once costs about as
//   much as removing one. There DeleteUrlCacheEntry checks the entry and queues it: TRUE says
//   it is queued, not that it is gone. EndDeleteBatch carries out what was queued and returns
//   TRUE only when all of it was done (else FALSE, with GetLastError). A store that deletes
//   each entry when asked (the default) does nothing at either end.
// - PrepareEnumeration says a whole enumeration (no search pattern) is likely to come soon.
//   A store whose enumeration is slow may start it now and let that enumeration use what it
//   found, as long as it is recent; the default does nothing.

#include "platform/Types.h"

#include <string>
#include <vector>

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
    virtual void BeginDeleteBatch() {}
    virtual BOOL EndDeleteBatch() { return 1; }
    virtual void PrepareEnumeration() {}
};

// The platform's store; an empty one until a backend installs its own.
IUrlCache &UrlCache();
void SetUrlCache(IUrlCache *cache);

// For stores: writes an entry with its strings into a caller's buffer of *size bytes. When it
// does not fit, writes the size needed into *size and returns false.
bool PackCacheEntry(INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size, const std::string &url,
                    DWORD type, DWORD dataSize = 0);

// For stores that remove one set of kinds of data for a whole list of sites in one call:
// gathers deletions (a site and the kinds it loses, as flags) into as few calls as can do
// exactly them. A site's kinds are merged over all its deletions; sites that end up losing
// the same kinds share a group, and no site is ever given a kind it did not lose. Groups
// and their sites come in the order first asked for.
struct TSiteKinds {
    std::string Site;
    unsigned Kinds = 0;
};
struct TKindGroup {
    unsigned Kinds = 0;
    std::vector<std::string> Sites;
    bool operator==(const TKindGroup &) const = default;
};
std::vector<TKindGroup> GroupDeletionsByKinds(const std::vector<TSiteKinds> &deletions);

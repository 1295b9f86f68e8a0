/*
 * Hands out the installed URL cache, or a built-in empty one while the pointer is null, and helps
 * stores to fill a caller's buffer and to group deletions. The installed cache is not owned here.
 */
#include "platform/UrlCache.h"

#include <algorithm>
#include <cstring>

namespace {

// What the program sees where no backend keeps a cache: nothing to enumerate.
class TEmptyUrlCache final : public IUrlCache {
public:
    HANDLE FindFirstUrlCacheEntryA(const char *, INTERNET_CACHE_ENTRY_INFOA *, DWORD *) override {
        return nullptr;
    }
    BOOL FindNextUrlCacheEntryA(HANDLE, INTERNET_CACHE_ENTRY_INFOA *, DWORD *) override {
        return 0;
    }
    BOOL DeleteUrlCacheEntry(const char *) override { return 0; }
    BOOL FindCloseUrlCache(HANDLE) override { return 0; }
    DWORD GetLastError() const override { return ERROR_NO_MORE_ITEMS; }
};

TEmptyUrlCache gEmpty;
IUrlCache *gCache = nullptr;

} // namespace

IUrlCache &UrlCache() {
    return gCache ? *gCache : gEmpty;
}

void SetUrlCache(IUrlCache *cache) {
    gCache = cache;
}

bool PackCacheEntry(INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size, const std::string &url,
                    DWORD type, DWORD dataSize) {
    // One block holds the struct, the URL and its closing zero, so a URL of 20 characters needs 21
    // bytes beyond the struct.
    const std::size_t needed = sizeof(INTERNET_CACHE_ENTRY_INFOA) + url.size() + 1;
    // A null entry with a valid size pointer serves as a query for the size needed.
    if (!entry || !size || *size < needed) {
        if (size)
            *size = DWORD(needed);
        return false;
    }
    char *text = reinterpret_cast<char *>(entry + 1);
    std::memcpy(text, url.c_str(), url.size() + 1);
    *entry = INTERNET_CACHE_ENTRY_INFOA{};
    entry->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
    // Points into the caller's own buffer, so the URL lasts only as long as that buffer does.
    entry->lpszSourceUrlName = text;
    entry->lpszLocalFileName = nullptr;
    entry->CacheEntryType = type;
    entry->dwSizeLow = dataSize;
    return true;
}

std::vector<TKindGroup> GroupDeletionsByKinds(const std::vector<TSiteKinds> &deletions) {
    // Merging comes first because a site's kinds are final only after its last deletion. Site A
    // with 1, B with 3, then A with 2 leaves both at 3, which makes one group holding A and then
    // B.
    std::vector<TSiteKinds> sites;
    for (const TSiteKinds &d : deletions) {
        auto it = std::find_if(sites.begin(), sites.end(),
                               [&](const TSiteKinds &s) { return s.Site == d.Site; });
        if (it == sites.end())
            sites.push_back(d);
        else
            it->Kinds |= d.Kinds;
    }
    std::vector<TKindGroup> groups;
    for (const TSiteKinds &s : sites) {
        if (s.Kinds == 0)
            continue; // nothing to remove for that site
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const TKindGroup &g) { return g.Kinds == s.Kinds; });
        if (it == groups.end())
            groups.push_back({s.Kinds, {s.Site}});
        else
            it->Sites.push_back(s.Site);
    }
    return groups;
}

#include "cleaner/CacheRules.h"

#include <memory>

bool YesGate(std::string_view text) {
    // Three characters: every byte of "yes" is one, and anything that is not plain ASCII
    // (full-width letters included) can never lower-case to it, so the bytes decide.
    if (text.size() != 3)
        return false;
    static constexpr char kYes[] = "yes";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kYes[i])
            return false;
    }
    return true;
}

void WalkUrlCache(IUrlCache &cache) {
    DWORD status = ERROR_INSUFFICIENT_BUFFER; // so that the first pass allocates
    DWORD bufferSize = kCacheEntryBufferSize;
    DWORD allocated = 0;
    DWORD size = 0;
    std::unique_ptr<unsigned char[]> buffer;
    HANDLE handle = nullptr;
    auto entry = [&] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.get()); };

    // A store that can remove many entries in one go gathers the walk's deletions and carries
    // them out before the enumeration closes, so the walk has ended only when they are done.
    // Should the store throw, the batch still ends: a store left batching would queue every
    // later deletion and never carry it out.
    struct Batch {
        IUrlCache &cache;
        bool open = true;
        explicit Batch(IUrlCache &c) : cache(c) { cache.BeginDeleteBatch(); }
        void End() {
            if (open) {
                open = false;
                cache.EndDeleteBatch(); // a failed deletion is passed over, as one at a time
            }
        }
        ~Batch() { End(); }
    } batch(cache);

    for (;;) {
        if (status == ERROR_SUCCESS) {
            // Cookies keep the player logged in: only everything else goes.
            if (!(entry()->CacheEntryType & COOKIE_CACHE_ENTRY))
                cache.DeleteUrlCacheEntry(entry()->lpszSourceUrlName);
            size = bufferSize;
            if (cache.FindNextUrlCacheEntryA(handle, entry(), &size)) {
                status = ERROR_SUCCESS;
            } else {
                status = cache.GetLastError();
                bufferSize = size;
            }
        } else if (status == ERROR_INSUFFICIENT_BUFFER && bufferSize > allocated &&
                   bufferSize >= sizeof(INTERNET_CACHE_ENTRY_INFOA)) {
            // (A store that asks for no more room than the buffer already has would get the
            // same call and give the same answer forever: that ends the walk below.)
            buffer.reset(new unsigned char[bufferSize]);
            allocated = bufferSize;
            entry()->dwStructSize = bufferSize;
            size = bufferSize;
            bool ok;
            if (!handle) {
                handle = cache.FindFirstUrlCacheEntryA(nullptr, entry(), &size);
                ok = handle != nullptr;
            } else {
                // Fetches the entry that did not fit.
                ok = cache.FindNextUrlCacheEntryA(handle, entry(), &size);
            }
            if (ok) {
                status = ERROR_SUCCESS;
            } else {
                status = cache.GetLastError();
                bufferSize = size;
            }
        } else {
            buffer.reset();
            batch.End();
            if (handle)
                cache.FindCloseUrlCache(handle);
            return;
        }
    }
}

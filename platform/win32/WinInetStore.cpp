#include "platform/win32/WinInetStore.h"

#include <windows.h>

#include <wininet.h>

namespace {

// An entry of an ordinary cache is a few hundred bytes; the buffer grows for longer ones.
constexpr DWORD kFirstBufferSize = 1024;

void Copy(const INTERNET_CACHE_ENTRY_INFOW &info, TWinInetEntry &entry) {
    entry.Url =
        info.lpszSourceUrlName ? reinterpret_cast<const char16_t *>(info.lpszSourceUrlName) : u"";
    entry.Type = info.CacheEntryType;
    entry.Size = (std::uint64_t(info.dwSizeHigh) << 32) | info.dwSizeLow;
}

// Calls read(buffer, &size) until the entry fits: every ERROR_INSUFFICIENT_BUFFER makes the
// buffer as large as the cache asks. A cache that asks for no more than the buffer has is
// answered with a failure instead of the same question again.
template <class Read>
bool ReadGrowing(std::unique_ptr<unsigned char[]> &buffer, std::uint32_t &bufferSize, Read read,
                 std::uint32_t *error) {
    if (!buffer) {
        buffer.reset(new unsigned char[kFirstBufferSize]);
        bufferSize = kFirstBufferSize;
    }
    for (;;) {
        DWORD size = bufferSize;
        auto *info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW *>(buffer.get());
        if (read(info, &size))
            return true;
        const DWORD last = GetLastError();
        if (last != ERROR_INSUFFICIENT_BUFFER || size <= bufferSize) {
            *error = last == ERROR_INSUFFICIENT_BUFFER ? ERROR_GEN_FAILURE : last;
            return false;
        }
        buffer.reset(new unsigned char[size]);
        bufferSize = size;
    }
}

} // namespace

TWinInetEnumeration::~TWinInetEnumeration() {
    if (FHandle)
        FindCloseUrlCache(FHandle);
}

std::unique_ptr<TWinInetEnumeration> TWinInetEnumeration::Open(TWinInetEntry &entry,
                                                               std::uint32_t *error) {
    std::unique_ptr<TWinInetEnumeration> e(new TWinInetEnumeration);
    const bool ok = ReadGrowing(
        e->FBuffer, e->FBufferSize,
        [&](INTERNET_CACHE_ENTRY_INFOW *info, DWORD *size) {
            // A call that fails for room opens nothing: the next try opens afresh.
            HANDLE h = FindFirstUrlCacheEntryW(nullptr, info, size);
            if (h)
                e->FHandle = h;
            return h != nullptr;
        },
        error);
    if (!ok)
        return nullptr;
    Copy(*reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW *>(e->FBuffer.get()), entry);
    return e;
}

bool TWinInetEnumeration::Next(TWinInetEntry &entry, std::uint32_t *error) {
    const bool ok = ReadGrowing(
        FBuffer, FBufferSize,
        [&](INTERNET_CACHE_ENTRY_INFOW *info, DWORD *size) {
            return FindNextUrlCacheEntryW(FHandle, info, size) != FALSE;
        },
        error);
    if (ok)
        Copy(*reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW *>(FBuffer.get()), entry);
    return ok;
}

std::uint32_t DeleteWinInetEntry(const std::u16string &url) {
    if (DeleteUrlCacheEntryW(reinterpret_cast<const wchar_t *>(url.c_str())))
        return 0;
    return GetLastError();
}

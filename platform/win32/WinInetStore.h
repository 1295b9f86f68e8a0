#pragma once
// WinINet's URL cache in plain types, so that the URL-cache service (which speaks the
// platform's own names) and windows.h never meet in one file.
//
// Implements: enumeration with FindFirstUrlCacheEntryW / FindNextUrlCacheEntryW into a
// buffer that grows whenever the cache answers ERROR_INSUFFICIENT_BUFFER; deletion with
// DeleteUrlCacheEntryW; FindCloseUrlCache. Errors are the system's codes, which have the same
// values as the platform's ERROR_* constants.

#include <cstdint>
#include <memory>
#include <string>

struct TWinInetEntry {
    std::u16string Url;
    std::uint32_t Type = 0;
    std::uint64_t Size = 0;
};

class TWinInetEnumeration {
public:
    ~TWinInetEnumeration();
    // Opens an enumeration over the whole cache and reads its first entry into entry; null
    // when the cache is empty or cannot be read, with the system's error in *error.
    static std::unique_ptr<TWinInetEnumeration> Open(TWinInetEntry &entry, std::uint32_t *error);
    // The next entry; false at the end or on failure, with the system's error in *error.
    bool Next(TWinInetEntry &entry, std::uint32_t *error);

private:
    TWinInetEnumeration() = default;
    void *FHandle = nullptr;
    std::unique_ptr<unsigned char[]> FBuffer;
    std::uint32_t FBufferSize = 0;
};

// Deletes one entry; 0 on success, the system's error otherwise.
std::uint32_t DeleteWinInetEntry(const std::u16string &url);

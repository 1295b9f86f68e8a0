/*
 * Makes and lists WinINet cache entries and creates directory symbolic links, with UTF-16 strings
 * at the interface. An entry is added in a fixed order: WinINet names a local file, the body is
 * written and the handle closed, then the file is committed under the URL. Listing walks the cache
 * through one buffer that grows on demand.
 */
#include "tests/windows/WineFixture.h"

#include <windows.h>

#include <memory>
#include <wininet.h>

namespace {

// wchar_t is 16 bits on Windows, so no conversion is needed; the pointer lasts only while s is
// alive and unchanged.
const wchar_t *Wide(const std::u16string &s) {
    return reinterpret_cast<const wchar_t *>(s.c_str());
}

} // namespace

bool AddUrlCacheEntry(const std::u16string &url, bool cookie) {
    wchar_t file[MAX_PATH + 1] = {};
    if (!CreateUrlCacheEntryW(Wide(url), 0, cookie ? L"txt" : L"html", file, 0))
        return false;
    HANDLE h =
        CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    static const char body[] = "<html>cached</html>";
    DWORD written = 0;
    // Leaves out the terminating null: 19 of the array's 20 bytes.
    WriteFile(h, body, sizeof body - 1, &written, nullptr);
    CloseHandle(h);
    FILETIME none{};
    const DWORD type = cookie ? COOKIE_CACHE_ENTRY : NORMAL_CACHE_ENTRY;
    return CommitUrlCacheEntryW(Wide(url), file, none, none, type, nullptr, 0, nullptr, nullptr);
}

std::vector<std::u16string> UrlCacheUrls() {
    std::vector<std::u16string> urls;
    DWORD capacity = 256;
    auto buffer = std::make_unique<unsigned char[]>(capacity);
    HANDLE h = nullptr;
    for (;;) {
        DWORD size = capacity;
        auto *info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW *>(buffer.get());
        const BOOL ok = h ? FindNextUrlCacheEntryW(h, info, &size)
                          : (h = FindFirstUrlCacheEntryW(nullptr, info, &size)) != nullptr;
        if (ok) {
            urls.emplace_back(reinterpret_cast<const char16_t *>(info->lpszSourceUrlName));
            continue;
        }
        // If an entry needs 600 bytes, the call fails at 256 and sets size to 600; the same find
        // call then repeats with 600. Other failures end the walk.
        if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > capacity) {
            capacity = size;
            buffer = std::make_unique<unsigned char[]>(capacity);
            continue;
        }
        break;
    }
    if (h)
        FindCloseUrlCache(h);
    return urls;
}

bool MakeFolderLink(const std::u16string &link, const std::u16string &target) {
    return CreateSymbolicLinkW(Wide(link), Wide(target),
                               SYMBOLIC_LINK_FLAG_DIRECTORY |
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

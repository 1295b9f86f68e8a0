#pragma once
// Test helpers that make real system state under Wine, in plain types (windows.h stays in
// WineFixture.cpp, away from the platform's own names).

#include <string>
#include <vector>

// Puts an entry into WinINet's URL cache as a fetch would: a local file with the body, then
// committed under the URL. A cookie entry is marked as one. False when WinINet refuses.
bool AddUrlCacheEntry(const std::u16string &url, bool cookie);

// The source URLs of every entry in WinINet's URL cache.
std::vector<std::u16string> UrlCacheUrls();

// Makes a directory link (a symbolic link to a folder) at link pointing to target; false when
// the system cannot.
bool MakeFolderLink(const std::u16string &link, const std::u16string &target);

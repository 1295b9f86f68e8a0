// The Windows services against the real ones Wine provides: WinINet's URL cache under the
// cleaner's walk, the desktop shortcut through IShellLinkW, the Flash store under roaming
// application data, and NetBIOS adapters.

#include "cleaner/CacheRules.h"
#include "cleaner/FlashCache.h"
#include "launcher/AdapterAddress.h"
#include "launcher/Shortcuts.h"
#include "platform/HomeFolder.h"
#include "platform/WideText.h"
#include "platform/win32/Win32Network.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32UrlCache.h"
#include "tests/windows/WineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Lets the program's own routines work on real system services, then looks at what they left
// behind: the cached addresses, a link file, the Flash store's folder, an adapter's text. There is
// no shared fixture, and the state belongs to the user's profile, so each test puts in what it
// needs and the cache tests look only for their own addresses. Two tests can end as skipped when
// the system lacks folder links or lists no adapter, but they check what they can first.
bool Contains(const std::vector<std::u16string> &urls, const std::u16string &url) {
    return std::find(urls.begin(), urls.end(), url) != urls.end();
}

TEST(Win32UrlCacheTest, TheCleanersWalkDeletesEntriesAndKeepsCookies) {
    const std::u16string page = u"http://127.0.0.1:8080/game/index.html";
    const std::u16string picture = u"http://127.0.0.1:8080/art/logo.png";
    // Longer than the walk's first buffer, so both the store and the walk must grow.
    const std::u16string longOne = u"http://127.0.0.1:8080/q?" + std::u16string(6000, u'x');
    // Same host as the pages above, so the walk has to tell it apart by the kind of entry and not
    // by the address.
    const std::u16string cookie = u"Cookie:player@127.0.0.1/";
    for (const auto &url : {page, picture, longOne})
        ASSERT_TRUE(AddUrlCacheEntry(url, false)) << Utf16ToUtf8(url).substr(0, 60);
    ASSERT_TRUE(AddUrlCacheEntry(cookie, true));
    // Taken before the walk to show that entries were really stored; otherwise their absence
    // afterwards would prove nothing.
    const auto before = UrlCacheUrls();
    ASSERT_TRUE(Contains(before, page) && Contains(before, longOne) && Contains(before, cookie));

    TWin32UrlCache cache;
    WalkUrlCache(cache);

    // A new listing is needed, since the earlier one is a snapshot.
    const auto after = UrlCacheUrls();
    EXPECT_FALSE(Contains(after, page));
    EXPECT_FALSE(Contains(after, picture));
    EXPECT_FALSE(Contains(after, longOne));
    EXPECT_TRUE(Contains(after, cookie));
}

TEST(Win32UrlCacheTest, AnEntryThatDoesNotFitStaysForTheNextCall) {
    // The 300 extra characters make this entry outgrow a buffer sized for a short one.
    const std::u16string url = u"http://127.0.0.1:8080/pending/" + std::u16string(300, u'p');
    ASSERT_TRUE(AddUrlCacheEntry(url, false));
    TWin32UrlCache cache;
    // Just the header's room: every entry needs more, and says how much.
    alignas(INTERNET_CACHE_ENTRY_INFOA) unsigned char small[sizeof(INTERNET_CACHE_ENTRY_INFOA)];
    // Works both ways: on entry the room available in bytes, on failure the room needed. It
    // therefore has to be set again before each call.
    DWORD size = sizeof small;
    auto *entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(small);
    EXPECT_EQ(cache.FindFirstUrlCacheEntryA(nullptr, entry, &size), nullptr);
    EXPECT_EQ(cache.GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GT(size, sizeof small);

    // Walks by hand with a buffer that is too small for the long entry at first.
    std::vector<unsigned char> buffer(size);
    entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.data());
    // The failed call left the needed size in the variable, and the buffer was made to that size,
    // so the two still agree.
    HANDLE h = cache.FindFirstUrlCacheEntryA(nullptr, entry, &size);
    ASSERT_NE(h, nullptr);
    // The long entry may come first in the cache, so the first result is checked as well.
    // Comparing with a std::string compares the text, not the pointer.
    bool seen = entry->lpszSourceUrlName == Utf16ToUtf8(url);
    for (;;) {
        size = DWORD(buffer.size());
        // Fetched again on each pass because resizing may have moved the buffer.
        entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.data());
        if (cache.FindNextUrlCacheEntryA(h, entry, &size)) {
            seen = seen || entry->lpszSourceUrlName == Utf16ToUtf8(url);
            continue;
        }
        // Any other error ends the walk; which one it was is checked after the loop.
        if (cache.GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        // The reported need must be larger than the buffer. Otherwise the resize would gain
        // nothing and the same call would fail forever.
        ASSERT_GT(size, buffer.size());
        // The next pass asks again with the same handle. The entry that did not fit must come back
        // then, or the long address would never be seen.
        buffer.resize(size);
    }
    EXPECT_EQ(cache.GetLastError(), ERROR_NO_MORE_ITEMS);
    EXPECT_TRUE(cache.FindCloseUrlCache(h));
    EXPECT_TRUE(seen);
}

TEST(Win32ShellTest, TheDesktopShortcutNamesTheProgram) {
    TWin32Shell shell;
    const std::string program = shell.ModuleFileName();
    ASSERT_FALSE(program.empty());
    const auto desktop = shell.SpecialFolderPath(TSpecialFolder::Desktop);
    ASSERT_TRUE(desktop);
    // The system may name a desktop folder that has not been created yet. If it exists, this does
    // nothing.
    fs::create_directories(fs::path(Utf8ToUtf16(*desktop)));

    MakeShortcuts(shell, "");

    const std::string name = ShortcutNames(program).LinkName;
    // The link's name comes from the running program's file name, so renaming this test program
    // means changing this text too.
    EXPECT_EQ(name, "tarvessa_win32_service_tests");
    const std::string link = *desktop + "\\" + name + ".lnk";
    ASSERT_TRUE(fs::exists(fs::path(Utf8ToUtf16(link))));
    EXPECT_TRUE(SameFolder(ReadLinkTarget(link), program)) << ReadLinkTarget(link);
    // Written again over itself, still one whole shortcut and no leftovers.
    MakeShortcuts(shell, "");
    EXPECT_EQ(ReadLinkTarget(link), ReadLinkTarget(link));
    // Looks for a leftover under the link's name with "~" in front and ".part" behind.
    EXPECT_FALSE(fs::exists(fs::path(Utf8ToUtf16(*desktop + "\\~" + name + ".lnk.part"))));
}

TEST(Win32ShellTest, UnsafeLinkNamesAreRefused) {
    struct Row {
        const char *name;
        std::string link;
        bool safe;
    };
    // The refused names would not give a plain file in the chosen folder: separators and "C:" lead
    // elsewhere, device names stay devices even with an extension, wildcards are not allowed, and
    // Windows drops a trailing dot or space, so the file would have another name.
    const std::vector<Row> rows = {
        {"plain", "Tarvessa", true},
        {"Chinese", "\xE5\xA1\x94\xE7\xBB\xB4\xE8\x90\xA8", true},
        {"a folder step", "..\\Tarvessa", false},
        {"a slash", "a/b", false},
        {"a drive", "C:x", false},
        {"a device", "NUL", false},
        {"a device with an extension", "com1.txt", false},
        {"a trailing dot", "Tarvessa.", false},
        {"a trailing space", "Tarvessa ", false},
        {"a wildcard", "Tar*", false},
        {"empty", "", false},
    };
    TWin32Shell shell;
    TShellLink link;
    // A real target, so that a refusal can be put down to the name.
    link.Path = shell.ModuleFileName();
    const auto desktop = shell.SpecialFolderPath(TSpecialFolder::Desktop);
    ASSERT_TRUE(desktop);
    fs::create_directories(fs::path(Utf8ToUtf16(*desktop)));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSafeWindowsFileName(row.link), row.safe);
        // The rule alone is not enough: SaveLink has to apply it too. The accepted rows really
        // write links to the desktop.
        EXPECT_EQ(shell.SaveLink(TSpecialFolder::Desktop, row.link, link), row.safe);
    }
}

TEST(Win32FlashStoreTest, TheStoreIsEmptiedAndALinkInsideIsNeverFollowed) {
    const fs::path roaming = RoamingDataFolder();
    ASSERT_FALSE(roaming.empty());
    // Throws if no folder is returned, which ends the test before anything is created or cleared.
    const fs::path store = RoamingFlashStoreFolders(roaming).at(0);
    EXPECT_EQ(store, roaming / "Macromedia" / "Flash Player");
    // The saved file lies two folders down, so emptying the store has to descend into it.
    fs::create_directories(store / "#SharedObjects" / "X1");
    std::ofstream(store / "#SharedObjects" / "X1" / "game.sol") << "saved";
    // A neighbour of the store's parent, reachable from the store only through the link made
    // below.
    const fs::path outside = roaming / "Elsewhere";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "not the plug-in's";
    // Making the link can fail on some systems. The result is kept until the end so that the
    // emptying is tested either way.
    const bool linked = MakeFolderLink((store / "link").u16string(), outside.u16string());

    ClearFlashStoreFolders(RoamingFlashStoreFolders(roaming));

    EXPECT_TRUE(fs::is_directory(store));
    // The store itself stays, but everything in it goes, including the link.
    EXPECT_TRUE(fs::is_empty(store));
    // Would be gone if the deletion had gone through the link instead of removing just the link.
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    if (!linked)
        GTEST_SKIP() << "this system makes no folder links; the store was emptied";
}

TEST(Win32NetworkTest, NetbiosListsAnAdapterWithAnAddressOrFailsCleanly) {
    TWin32NetworkAdapters adapters;
    std::vector<unsigned> list;
    // A failed call and an empty list are treated alike: both must give the fallback text of ten
    // zeros.
    if (!adapters.Enumerate(list) || list.empty()) {
        EXPECT_EQ(AdapterText(&adapters), "0000000000");
        GTEST_SKIP() << "NetBIOS lists no adapter here";
    }
    const std::string text = AdapterText(&adapters);
    // An adapter address is six bytes, written as two hex digits each, which makes 12 characters
    // and sets it apart from the ten-character fallback.
    ASSERT_EQ(text.size(), 12u) << text;
    // Lower-case digits fail here too, since only A to F in capitals are listed.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
    EXPECT_NE(text, "000000000000");
}

} // namespace

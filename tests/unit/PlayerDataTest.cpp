/*
 * Checks how stored player data is judged and guarded: whether a SQLite file's size agrees with
 * its header, how a damaged database is moved aside, how a data folder is made, and how
 * permissions are cut down to the owner. One helper builds SQLite headers in memory, for the size
 * table and for the files written to disk. The tests that touch the disk set up a TempFolder, call
 * the function and then look at what is left there.
 */
#include "platform/PlayerData.h"

#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A database header: page size, change counter, page count and the counter it is valid for.
std::string Header(std::uint32_t pageSize, std::uint32_t pages, bool countValid = true) {
    std::string h(100, '\0');
    // The explicit length 16 takes in the zero byte that ends SQLite's magic text; built from the
    // literal alone, the string would stop at 15.
    h.replace(0, 16, std::string("SQLite format 3\0", 16));
    // The page size has two bytes, high byte first, so 65536 does not fit and SQLite stores it as
    // 1. 4096 (0x1000) becomes 0x10 and 0x00.
    h[16] = char(pageSize == 65536 ? 0 : pageSize >> 8);
    h[17] = char(pageSize == 65536 ? 1 : pageSize & 0xFF);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = char(v >> (24 - 8 * i));
    };
    // The page count at 28 holds only while the counter at 92 equals the change counter at 24, so
    // 6 against 7 makes it stale.
    put(24, 7);
    put(28, pages);
    put(92, countValid ? 7 : 6);
    return h;
}

struct Row {
    const char *name;
    std::string header;
    std::uint64_t size;
    bool whole;
};

// 4096 + 2055 = 6151 bytes is no whole number of pages; 2 * 4096 is, but falls short of the 3 the
// header counts. The stale row claims 9 pages for a 2-page file and still passes, as its counters
// differ.
const std::vector<Row> kRows = {
    {"empty file is an empty database", "", 0, true},
    {"three whole pages", Header(4096, 3), 3 * 4096, true},
    {"more pages than the header says (it lags)", Header(4096, 3), 5 * 4096, true},
    {"64 KiB pages", Header(65536, 2), 2 * 65536, true},
    {"cut in the middle of a page", Header(4096, 3), 4096 + 2055, false},
    {"cut at a page boundary short of the count", Header(4096, 3), 2 * 4096, false},
    {"stale count is not trusted", Header(4096, 9, false), 2 * 4096, true},
    {"shorter than a header", Header(4096, 1).substr(0, 50), 50, false},
    {"not a database", std::string(100, 'x'), 4096, false},
    {"page size not a power of two", Header(3000, 1), 3000, false},
};

TEST(PlayerData, SqliteFileLooksWhole) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SqliteFileLooksWhole(row.header, row.size), row.whole);
    }
}

TEST(PlayerData, ADamagedCookieStoreIsSetAsideAndAWholeOneKept) {
    TempFolder dir("unit-data");
    const std::string whole = dir.Path() + "/whole.sqlite";
    const std::string cut = dir.Path() + "/cut.sqlite";
    // A full first page: 100 header bytes and 3996 zeros. A second page makes the 2 pages the
    // header counts; 1000 more bytes end the file at 5096, inside page two.
    std::string page = Header(4096, 2) + std::string(4096 - 100, '\0');
    std::ofstream(whole, std::ios::binary) << page << std::string(4096, '\0');
    std::ofstream(cut, std::ios::binary) << page << std::string(1000, '\0');
    std::ofstream(cut + "-journal", std::ios::binary) << "j";

    EXPECT_EQ(SetAsideDamagedDatabase(whole), "");
    EXPECT_TRUE(std::filesystem::exists(whole));
    EXPECT_EQ(SetAsideDamagedDatabase(cut), cut + ".damaged");
    EXPECT_FALSE(std::filesystem::exists(cut));
    // SQLite finds a journal by the database's name, so one left behind could be applied to a new
    // file of that name.
    EXPECT_FALSE(std::filesystem::exists(cut + "-journal"));
    EXPECT_TRUE(std::filesystem::exists(cut + ".damaged"));
    EXPECT_TRUE(std::filesystem::exists(cut + ".damaged-journal"));
    EXPECT_EQ(SetAsideDamagedDatabase(dir.Path() + "/missing.sqlite"), "");
}

TEST(PlayerData, PrepareDataFolderMakesTheFolderAndLeavesNothingBehind) {
    TempFolder dir("unit-data");
    const std::string folder = dir.Path() + "/a/b";
    EXPECT_EQ(PrepareDataFolder(folder), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // A file where the folder should be is reported, not thrown.
    std::ofstream(dir.Path() + "/file") << "x";
    EXPECT_NE(PrepareDataFolder(dir.Path() + "/file/sub"), "");
}

TEST(PlayerData, PrivateModeKeepsOnlyTheOwnersBits) {
    using P = std::filesystem::perms;
    // Modes are octal. A file keeps just its owner bits, so 0444 gives 0400; a folder gets full
    // owner rights, so 0500 rises to 0700.
    struct ModeRow {
        const char *name;
        unsigned now;
        bool folder;
        unsigned want;
    } rows[] = {
        {"a file an older version left", 0644, false, 0600},
        {"a file already private", 0600, false, 0600},
        {"a file open to all", 0666, false, 0600},
        {"a read-only file stays read-only", 0444, false, 0400},
        {"an executable file keeps its bit", 0755, false, 0700},
        {"a folder an older version left", 0755, true, 0700},
        {"a folder its owner cannot enter", 0500, true, 0700},
        {"set-id bits go", 04755, false, 0700},
    };
    for (const ModeRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(unsigned(PrivateMode(P(row.now), row.folder)), row.want);
    }
}

TEST(PlayerData, KeepPlayerDataPrivateFixesEveryFolderAndFileAndFollowsNoLink) {
    namespace fs = std::filesystem;
    TempFolder dir("private-data");
    const std::string data = dir.Path() + "/data";
    fs::create_directories(data + "/localstorage/deep");
    std::ofstream(data + "/cookies.sqlite") << "cookies";
    std::ofstream(data + "/localstorage/deep/site.localstorage") << "storage";
    std::ofstream(dir.Path() + "/outside") << "not the player's data";
    fs::create_symlink(dir.Path() + "/outside", data + "/link");
    // Set outright, because the modes given at creation depend on the umask. The empty name stands
    // for the data folder itself.
    for (const char *folder : {"", "/localstorage", "/localstorage/deep"})
        fs::permissions(data + folder, fs::perms(0755));
    for (const std::string &file :
         {data + "/cookies.sqlite", data + "/localstorage/deep/site.localstorage",
          dir.Path() + "/outside"})
        fs::permissions(file, fs::perms(0644));

    // Three folders and two files change; the link and its target are not counted.
    EXPECT_EQ(KeepPlayerDataPrivate(data), 5);
    auto mode = [](const std::string &p) { return unsigned(fs::status(p).permissions()); };
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(data + "/localstorage/deep"), 0700u);
    EXPECT_EQ(mode(data + "/cookies.sqlite"), 0600u);
    EXPECT_EQ(mode(data + "/localstorage/deep/site.localstorage"), 0600u);
    EXPECT_EQ(mode(dir.Path() + "/outside"), 0644u) << "a link was followed";
    std::string text;
    std::ifstream(data + "/cookies.sqlite") >> text;
    EXPECT_EQ(text, "cookies");
    // Once private, nothing more to do; a folder that is not there is no fault.
    EXPECT_EQ(KeepPlayerDataPrivate(data), 0);
    EXPECT_EQ(KeepPlayerDataPrivate(dir.Path() + "/missing"), 0);
}

} // namespace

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
    h.replace(0, 16, std::string("SQLite format 3\0", 16));
    h[16] = char(pageSize == 65536 ? 0 : pageSize >> 8);
    h[17] = char(pageSize == 65536 ? 1 : pageSize & 0xFF);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = char(v >> (24 - 8 * i));
    };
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
    std::string page = Header(4096, 2) + std::string(4096 - 100, '\0');
    std::ofstream(whole, std::ios::binary) << page << std::string(4096, '\0');
    std::ofstream(cut, std::ios::binary) << page << std::string(1000, '\0');
    std::ofstream(cut + "-journal", std::ios::binary) << "j";

    EXPECT_EQ(SetAsideDamagedDatabase(whole), "");
    EXPECT_TRUE(std::filesystem::exists(whole));
    EXPECT_EQ(SetAsideDamagedDatabase(cut), cut + ".damaged");
    EXPECT_FALSE(std::filesystem::exists(cut));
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

} // namespace

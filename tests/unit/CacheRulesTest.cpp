// The cache cleaner's rules, the same on every system: the YES gate, and the walk against a
// store in memory.

#include "cleaner/CacheRules.h"
#include "tests/unit/CacheRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The YES gate

TEST(YesGateTest, ExactlyThreeLettersThatLowerCaseToYes) {
    // The same rows drive the dialog's button in CleanCacheTest.cpp, so a changed row changes what
    // both tests demand.
    for (const GateRow &row : kGateRows)
        EXPECT_EQ(YesGate(row.text), row.enabled) << row.name << ": \"" << row.text << "\"";
}

// ---------------------------------------------------------------------------------------------
// The walk

const std::string kLongUrl = "http://game.example/" + std::string(5000, 'a');

// One walk: setUp fills a fresh store in memory, and the other fields are what the store must have
// recorded afterwards.
struct WalkRow {
    const char *name;
    std::function<void(FakeUrlCache &)> setUp;
    std::vector<std::string> deleted; // in the order asked
    int closes;                       // FindCloseUrlCache calls
    std::vector<DWORD> bufferSizes;   // passed with every find call; empty: not checked
};

// The find call that reports no more items passes a buffer size too, so a store of two cookies
// gives three sizes and an empty store gives one.
const std::vector<WalkRow> kWalkRows = {
    {"empty store: no more items at once, nothing to close", [](FakeUrlCache &) {}, {}, 0, {4096}},
    {"cookies only: nothing deleted",
     [](FakeUrlCache &c) {
         // Cookie() sets the normal bit beside the cookie bit, so a walk that deleted whatever has
         // the normal bit would delete these as well.
         c.Entries = {Cookie("Cookie:a@x/"), Cookie("Cookie:b@y/")};
     },
     {},
     1,
     {4096, 4096, 4096}},
    {"cookies kept between pages",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Cookie("Cookie:a@a/"), Page("http://a/2")};
     },
     {"http://a/1", "http://a/2"},
     1,
     {}},
    {"an entry over 4096 bytes is fetched again with a larger buffer",
     [](FakeUrlCache &c) {
         // The URL is 20 + 5000 = 5020 characters. The second find call fails with 4096 bytes and
         // is repeated with the structure's size plus 5021, the 1 being for the terminator. The
         // larger buffer is then kept for the third entry and for the closing call, which makes
         // five sizes in all.
         c.Entries = {Page("http://a/1"), Page(kLongUrl), Page("http://a/3")};
     },
     {"http://a/1", kLongUrl, "http://a/3"},
     1,
     {4096, 4096, DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1),
      DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1),
      DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1)}},
    {"a first entry over 4096 bytes opens the walk on the second try",
     [](FakeUrlCache &c) {
         c.Entries = {Page(kLongUrl), Page("http://a/2")};
     },
     {kLongUrl, "http://a/2"},
     1,
     {}},
    {"a failure in the middle ends the walk and closes it",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         // Calls count from 0: calls 0 and 1 yield the first two pages, call 2 fails, and the
         // third page is left in place.
         c.FailAt = 2;
     },
     {"http://a/1", "http://a/2"},
     1,
     {}},
    {"a failure of the very first call: nothing opened, nothing closed",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1")};
         c.FailAt = 0;
     },
     {},
     0,
     {}},
    {"failed deletions are passed over",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         // Deleted lists what was asked for, including requests the store refused, so all three
         // URLs are expected.
         c.UndeletableUrls = {"http://a/1", "http://a/2"};
     },
     {"http://a/1", "http://a/2", "http://a/3"},
     1,
     {}},
    {"insufficient buffer without a larger size ends the walk",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         // Call 1 asks for a larger buffer but names no larger size. Trying again could not
         // succeed, so two sizes are expected and not a third.
         c.StallAt = {1};
         // Turns an endless retry into an exception, which ASSERT_NO_THROW reports, instead of a
         // test that hangs.
         c.CallLimit = 100;
     },
     {"http://a/1"},
     1,
     {4096, 4096}},
    {"insufficient buffer on the first call without a larger size",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1")};
         // The same on the opening call, where no handle exists yet and so no close is expected.
         c.StallAt = {0};
         c.CallLimit = 100;
     },
     {},
     0,
     {4096}},
};

TEST(CacheWalkTest, DeletesEveryEntryButCookiesAndAlwaysCloses) {
    for (const WalkRow &row : kWalkRows) {
        SCOPED_TRACE(row.name);
        FakeUrlCache cache;
        row.setUp(cache);
        ASSERT_NO_THROW(WalkUrlCache(cache));
        EXPECT_EQ(cache.Deleted, row.deleted);
        EXPECT_EQ(cache.CloseCalls, row.closes);
        // Counts handles apart from CloseCalls, so a handle left open shows up even if the number
        // of closes fits.
        EXPECT_EQ(cache.OpenHandles, 0);
        if (!row.bufferSizes.empty()) {
            EXPECT_EQ(cache.BufferSizes, row.bufferSizes);
        }
        // Every deletion falls in one batch of the store, which ends before the close.
        EXPECT_EQ(cache.BatchBegins, 1);
        // Holds for every row, also when the store is empty or the first find call fails.
        EXPECT_EQ(cache.BatchEnds, 1);
        EXPECT_EQ(cache.DeletedOutsideBatch, 0);
        EXPECT_EQ(cache.ClosedInBatch, 0);
    }
}

// A store left batching would queue every later deletion and never carry it out.
TEST(CacheWalkTest, AStoreThatThrowsStillHasItsBatchEnded) {
    FakeUrlCache cache;
    cache.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
    // Walking three entries takes four find calls, the last to learn that there are no more, so a
    // limit of 3 makes the store throw before the walk is done.
    cache.CallLimit = 3;
    EXPECT_THROW(WalkUrlCache(cache), std::runtime_error);
    EXPECT_EQ(cache.BatchBegins, 1);
    EXPECT_EQ(cache.BatchEnds, 1);
}

// A store that removes one set of kinds for many sites in one call gathers the deletions
// into as few calls as can do exactly them.
TEST(DeletionGroupsTest, SitesLosingTheSameKindsShareOneCallAndNoneLosesMore) {
    // One bit for each kind, so the kinds asked for one site can be joined with |.
    constexpr unsigned kMemory = 1, kDisk = 2, kStorage = 4;
    struct Row {
        const char *name;
        std::vector<TSiteKinds> asked;
        std::vector<TKindGroup> groups;
    };
    // In the third row a collects 1 | 2 = 3, c reaches 3 from the opposite order, and b has 2.
    // That makes two calls: 3 for a and c, 2 for b. Putting b into the first call would remove its
    // memory kind, which nobody asked for.
    const std::vector<Row> rows = {
        {"nothing asked", {}, {}},
        {"one kind per entry, merged per site",
         {{"a", kMemory}, {"a", kDisk}, {"b", kMemory}, {"b", kDisk}},
         {{kMemory | kDisk, {"a", "b"}}}},
        {"a site with fewer kinds is not widened",
         {{"a", kMemory}, {"a", kDisk}, {"b", kDisk}, {"c", kDisk}, {"c", kMemory}},
         {{kMemory | kDisk, {"a", "c"}}, {kDisk, {"b"}}}},
        {"the same entry twice", {{"a", kStorage}, {"a", kStorage}}, {{kStorage, {"a"}}}},
        {"a deletion of no kind removes nothing", {{"a", 0}, {"b", kDisk}}, {{kDisk, {"b"}}}},
    };
    // Compares vectors, so the order of the groups counts as well as their content.
    for (const Row &row : rows)
        EXPECT_EQ(GroupDeletionsByKinds(row.asked), row.groups) << row.name;
}

} // namespace

// Channel 17's adapter text over an injected adapter list, and the real Linux adapter list
// inside a network namespace the test makes.

#include "launcher/AdapterAddress.h"
#include "launcher/ChannelTable.h"
#include "platform/linux/LinuxNetwork.h"
#include "tests/fixtures/NetNamespace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// An adapter list as a test sets it up; every request is written down.
class FakeAdapters final : public INetworkAdapters {
public:
    bool EnumerateOk = true;
    std::vector<unsigned> Listed;
    std::map<unsigned, TAdapterAddress> Addresses; // a listed adapter missing here fails
    std::vector<std::string> Requests;

    // Fills the list even when it is about to report failure, so the row where listing fails with
    // {3} shows whether AdapterText looks at the result first: a "reset 3" in Requests would mean
    // it used the list.
    bool Enumerate(std::vector<unsigned> &adapters) override {
        Requests.push_back("enumerate");
        adapters = Listed;
        return EnumerateOk;
    }
    // Cannot fail; the tests check its place in Requests, between the listing and the status
    // query.
    void Reset(unsigned adapter) override {
        Requests.push_back("reset " + std::to_string(adapter));
    }
    // Leaves address as it was when the adapter has no entry, but the request is still recorded,
    // so a failed query shows up among the expected requests.
    bool Status(unsigned adapter, TAdapterAddress &address) override {
        Requests.push_back("status " + std::to_string(adapter));
        auto it = Addresses.find(adapter);
        if (it == Addresses.end())
            return false;
        address = it->second;
        return true;
    }
};

constexpr TAdapterAddress kKnown = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
// Differs from kKnown in every byte, so the text tells which adapter was asked.
constexpr TAdapterAddress kOther = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54};

struct TextCase {
    const char *name;
    bool enumerateOk;
    std::vector<unsigned> listed;
    std::map<unsigned, TAdapterAddress> addresses;
    std::string text;
    // The exact requests in order; a missing reset or a second adapter tried makes the row fail.
    std::vector<std::string> requests;
};

TEST(AdapterTextTest, FirstListedAdapterOrTenZerosOrNothing) {
    const std::vector<TextCase> rows = {
        {"one adapter",
         true,
         {2},
         {{2, kKnown}},
         "001A2B3C4D5E",
         {"enumerate", "reset 2", "status 2"}},
        {"upper-case digits, every byte two of them",
         true,
         {4},
         {{4, {0x0a, 0xb0, 0x01, 0xff, 0x00, 0xc3}}},
         "0AB001FF00C3",
         {"enumerate", "reset 4", "status 4"}},
        {"no adapter listed: ten zeros", true, {}, {}, "0000000000", {"enumerate"}},
        {"listing fails: ten zeros", false, {3}, {{3, kKnown}}, "0000000000", {"enumerate"}},
        {"status query fails: empty", true, {2}, {}, "", {"enumerate", "reset 2", "status 2"}},
        {"several: only the first listed is asked",
         true,
         {7, 2, 9},
         {{7, kOther}, {2, kKnown}, {9, kKnown}},
         "FEDCBA987654",
         {"enumerate", "reset 7", "status 7"}},
        {"first fails: no other is tried",
         true,
         {7, 2},
         {{2, kKnown}},
         "",
         {"enumerate", "reset 7", "status 7"}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TextCase &row = rows[i];
        SCOPED_TRACE(row.name);
        FakeAdapters adapters;
        adapters.EnumerateOk = row.enumerateOk;
        adapters.Listed = row.listed;
        adapters.Addresses = row.addresses;
        EXPECT_EQ(AdapterText(&adapters), row.text);
        EXPECT_EQ(adapters.Requests, row.requests);
    }
    // A missing service counts like an empty list, while a failed status query gives an empty
    // text. Ten zeros are two digits short of a formatted address, so they differ even from one
    // whose six bytes are all 0.
    EXPECT_EQ(AdapterText(nullptr), "0000000000") << "no adapter service at all";
}

TEST(AdapterTextTest, OnlyChannelSeventeenAsksAndAppendsIt) {
    // Taken from the table, so the test holds whatever page channel 17 has.
    const std::string start17(FindChannelRow(17)->StartPage);
    struct Row {
        const char *name;
        int channel;
        std::string address;
        bool asked;
    };
    const std::vector<Row> rows = {
        {"channel 17 gets its address", 17, start17 + "001A2B3C4D5E", true},
        {"channel 83", 83, std::string(FindChannelRow(83)->StartPage), false},
        {"channel 1", 1, std::string(FindChannelRow(1)->StartPage), false},
        {"channel 40", 40, std::string(FindChannelRow(40)->StartPage), false},
        {"channel 974", 974, std::string(FindChannelRow(974)->StartPage), false},
        {"manual mode", 0, "", false},
        {"no row", 74, "", false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        FakeAdapters adapters;
        adapters.Listed = {2};
        adapters.Addresses = {{2, kKnown}};
        EXPECT_EQ(StartPageWithAdapterText(row.channel, &adapters), row.address);
        // The other channels are offered a working adapter too, so an empty Requests shows that it
        // was not needed, not that it was missing.
        EXPECT_EQ(!adapters.Requests.empty(), row.asked);
    }
    EXPECT_EQ(StartPageWithAdapterText(17, nullptr), start17 + "0000000000");
}

TEST(LinuxAdaptersTest, ListsHardwareAdaptersByIndexWithoutLoopback) {
    NetNamespace ns;
    // Skips, with the reason the fixture gives, where the namespace cannot be made.
    if (!ns.Ready())
        GTEST_SKIP() << ns.Reason();
    TLinuxNetworkAdapters adapters;
    // Starts with a stray 99 so that the empty result proves Enumerate replaces what the vector
    // held.
    std::vector<unsigned> listed = {99};
    // Only loopback: nothing is listed, and the text is the ten zeros.
    ASSERT_TRUE(adapters.Enumerate(listed));
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(AdapterText(&adapters), "0000000000");

    // Makes a linked pair; the checks below expect the first end at index 7 and its peer at 8.
    if (!ns.AddVeth("00:1a:2b:3c:4d:5e", 7, "02:00:00:00:00:08"))
        GTEST_SKIP() << ns.Reason();
    ASSERT_TRUE(adapters.Enumerate(listed));
    EXPECT_EQ(listed, (std::vector<unsigned>{7, 8}));
    TAdapterAddress a{};
    ASSERT_TRUE(adapters.Status(8, a));
    EXPECT_EQ(FormatAdapterAddress(a), "020000000008");
    // Status has to refuse loopback by itself, because a caller can pass an index that Enumerate
    // did not list.
    EXPECT_FALSE(adapters.Status(1, a)) << "loopback has no adapter text";
    EXPECT_FALSE(adapters.Status(42, a)) << "no such adapter";
    // Adapter 7 is listed first, so the text is its address and not the peer's.
    EXPECT_EQ(AdapterText(&adapters), "001A2B3C4D5E");
}

} // namespace

#include "launcher/ChannelTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Ties a link's name, used in failure messages and expected sets, to the member it stands for;
// row.*field.member reads that link from a row.
struct PortalField {
    const char *name;
    std::string_view ChannelRow::*member;
};

constexpr PortalField kPortalFields[] = {
    {"OfficialSiteLink", &ChannelRow::OfficialSiteLink},
    {"RechargeLink", &ChannelRow::RechargeLink},
    {"ServiceLink", &ChannelRow::ServiceLink},
    {"ForumLink", &ChannelRow::ForumLink},
};

// Without "://" find gives npos and the whole address comes back, so such a link counts as neither
// http nor https.
std::string_view SchemeOf(std::string_view address) {
    return address.substr(0, address.find("://"));
}

std::string_view HostOf(std::string_view address) {
    const std::size_t sep = address.find("://");
    if (sep == std::string_view::npos) {
        return {};
    }
    std::string_view rest = address.substr(sep + 3);
    // Ends the host at a path, port or query, whichever comes first; with none of them npos keeps
    // the rest whole.
    return rest.substr(0, rest.find_first_of("/:?"));
}

// {present, value} for a query key; the value is empty for "key=" and for a bare "key".
std::pair<bool, std::string_view> QueryValue(std::string_view address, std::string_view key) {
    const std::size_t q = address.find('?');
    if (q == std::string_view::npos) {
        return {false, {}};
    }
    std::string_view query = address.substr(q + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // Compares the whole key, so "sid" does not match inside a longer name. The first match
        // wins if a key is repeated.
        if (pair.substr(0, eq) == key) {
            // A bare key needs its own case: npos + 1 wraps to 0, and the key would be returned as
            // its own value.
            return {true, eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1)};
        }
        // Has to come before remove_prefix: with npos the sum amp + 1 wraps to 0, nothing would be
        // removed and the loop would not end.
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return {false, {}};
}

struct LookupCase {
    const char *name;
    int channel;
    bool found;
};

// Carries no state; it exists so that each LookupCase runs as a test of its own.
class ChannelLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ChannelLookupTest, FindsExactlyIssuedChannels) {
    const LookupCase &c = GetParam();
    const ChannelRow *row = FindChannelRow(c.channel);
    // HasChannelRow and FindChannelRow must agree on every number, so both are asked.
    EXPECT_EQ(HasChannelRow(c.channel), c.found);
    if (c.found) {
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Channel, c.channel);
    } else {
        EXPECT_EQ(row, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelLookupTest,
    ::testing::Values(LookupCase{"First", 1, true}, LookupCase{"BeforeGap", 73, true},
                      LookupCase{"AfterGap", 75, true}, LookupCase{"DefaultBuild", 83, true},
                      LookupCase{"Union", 974, true}, LookupCase{"Zero", 0, false},
                      LookupCase{"Gap", 74, false}, LookupCase{"PastLast", 84, false},
                      LookupCase{"Negative", -1, false}, LookupCase{"BelowUnion", 973, false}),
    [](const ::testing::TestParamInfo<LookupCase> &row) { return std::string(row.param.name); });

TEST(ChannelTableTest, DefaultChannelRowMatchesDemoSite) {
    const ChannelRow *row = FindChannelRow(83);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->StartPage, "http://login.lanternfall.example/tarvessa/login.html");
    EXPECT_EQ(row->OfficialSiteLink, "http://www.lanternfall.example/tarvessa/");
    EXPECT_EQ(row->RechargeLink, "http://pay.lanternfall.example/tarvessa/recharge.html");
    EXPECT_EQ(row->ServiceLink, "http://service.lanternfall.example/tarvessa/help.html");
    EXPECT_EQ(row->ForumLink, "http://bbs.lanternfall.example/forum-tarvessa.html");
}

TEST(ChannelTableTest, PortalSchemesAreHttpExceptTheKnownOnes) {
    // Sets of channel and field, so a failure prints which links differ, and table order does not
    // matter.
    std::set<std::pair<int, std::string>> https;
    std::set<std::pair<int, std::string>> other;
    int plainHttp = 0;
    for (const ChannelRow &row : ChannelTable) {
        for (const PortalField &field : kPortalFields) {
            const std::string_view scheme = SchemeOf(row.*field.member);
            if (scheme == "http") {
                ++plainHttp;
            } else if (scheme == "https") {
                https.emplace(row.Channel, field.name);
            } else {
                other.emplace(row.Channel, field.name);
            }
        }
    }
    // With the three https links and the one other link below this makes 332, four links for each
    // of 83 rows. A row added or removed shifts the count by its plain http links.
    EXPECT_EQ(plainHttp, 328);
    const std::set<std::pair<int, std::string>> expectedHttps = {
        {1, "RechargeLink"}, {8, "RechargeLink"}, {31, "RechargeLink"}};
    EXPECT_EQ(https, expectedHttps);
    const std::set<std::pair<int, std::string>> expectedOther = {{58, "ServiceLink"}};
    EXPECT_EQ(other, expectedOther);
}

TEST(ChannelTableTest, UnionPortalLinksCarryPlaceholdersLiterally) {
    const ChannelRow *row = FindChannelRow(974);
    ASSERT_NE(row, nullptr);
    for (const PortalField &field : kPortalFields) {
        SCOPED_TRACE(field.name);
        const std::string_view link = row->*field.member;
        // The gid value differs from link to link, so it just has to be non-empty; sid and uname
        // must hold the placeholders with their braces, not filled in or escaped.
        const auto gid = QueryValue(link, "gid");
        EXPECT_TRUE(gid.first && !gid.second.empty()) << link;
        EXPECT_EQ(QueryValue(link, "sid"), std::make_pair(true, std::string_view("{SID}")));
        EXPECT_EQ(QueryValue(link, "uname"), std::make_pair(true, std::string_view("{USER_NAME}")));
    }
}

TEST(ChannelTableTest, StartPagesWithRuntimeSuffixEndInEmptyQueryValue) {
    const ChannelRow *row2 = FindChannelRow(2);
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(QueryValue(row2->StartPage, "from"), std::make_pair(true, std::string_view{}));
    // The key must also come last, or text added to the end of the page would not become its
    // value.
    EXPECT_TRUE(row2->StartPage.ends_with("?from=")) << row2->StartPage;

    const ChannelRow *row17 = FindChannelRow(17);
    ASSERT_NE(row17, nullptr);
    // Empty in the table because the adapter text is added at run time; AdapterAddressTest.cpp
    // checks the joined result.
    EXPECT_EQ(QueryValue(row17->StartPage, "mac"), std::make_pair(true, std::string_view{}));
}

TEST(ChannelTableTest, EveryWebHostIsUnderReservedExampleDomain) {
    for (const ChannelRow &row : ChannelTable) {
        SCOPED_TRACE("channel " + std::to_string(row.Channel));
        // The leading dot demands a name in front of the reserved domain, so a host such as
        // "myexample" fails.
        EXPECT_TRUE(HostOf(row.StartPage).ends_with(".example")) << row.StartPage;
        for (const PortalField &field : kPortalFields) {
            const std::string_view link = row.*field.member;
            const std::string_view scheme = SchemeOf(link);
            if (scheme != "http" && scheme != "https") {
                continue; // messenger links name no web host
            }
            EXPECT_TRUE(HostOf(link).ends_with(".example")) << field.name << ": " << link;
        }
    }
}

TEST(ChannelTableTest, SharedPortalPagesAreStoredInEachRow) {
    const ChannelRow *r1 = FindChannelRow(1);
    const ChannelRow *r31 = FindChannelRow(31);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r31, nullptr);
    EXPECT_EQ(r1->RechargeLink, r31->RechargeLink);
    EXPECT_EQ(r1->ServiceLink, r31->ServiceLink);
    EXPECT_EQ(r1->ForumLink, r31->ForumLink);
    // Sharing portal pages does not make the rows equal: each keeps a start page of its own.
    EXPECT_NE(r1->StartPage, r31->StartPage);

    const ChannelRow *r62 = FindChannelRow(62);
    ASSERT_NE(r62, nullptr);
    for (int channel : {63, 64}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        const ChannelRow *row = FindChannelRow(channel);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ForumLink, r62->ForumLink);
    }

    // Gathered with |= over the whole table: one row of each kind is enough, and it need not be
    // the same row. They show that two fields of one row may hold the same address.
    bool forumIsOfficial = false;
    bool rechargeIsService = false;
    for (const ChannelRow &row : ChannelTable) {
        forumIsOfficial |= row.ForumLink == row.OfficialSiteLink;
        rechargeIsService |= row.RechargeLink == row.ServiceLink;
    }
    EXPECT_TRUE(forumIsOfficial);
    EXPECT_TRUE(rechargeIsService);
}

} // namespace

/*
 * Turns addresses into origins and sites, and checks which frames are allowed to steer. Each test
 * walks a table of rows and compares one pure function's answer with the expected one, so no
 * window or engine is needed. The steering rows rest on the same idea of a site as the address
 * rows: an allowed subframe shares its site with the top page.
 */
#include "platform/web/FramePolicy.h"
#include "platform/web/Site.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SiteRow {
    const char *name;
    std::string url;
    std::string site;
};

// An empty site means the address has none. The row with a NUL passes its length, since a
// std::string built from the bare literal would end at "oper" and test another host.
const std::vector<SiteRow> kSiteRows = {
    {"a plain domain", "https://www.operator.example/login", "operator.example"},
    {"case, port, user and fragment do not matter", "HTTP://u:p@Passport.Operator.Example:8080/#x",
     "operator.example"},
    {"a two-label public suffix", "http://a.b.operator.co.uk/", "operator.co.uk"},
    {"a private suffix keeps its owners apart", "https://alice.github.io/", "alice.github.io"},
    {"a wildcard rule", "http://www.shop.kawasaki.jp/", "www.shop.kawasaki.jp"},
    {"an exception to a wildcard rule", "http://www.city.kawasaki.jp/", "city.kawasaki.jp"},
    {"an IP address is its own site", "http://127.0.0.1:8080/x", "127.0.0.1"},
    {"an IPv6 address", "http://[::1]:80/", "::1"},
    {"a trailing dot", "http://www.operator.example./", "operator.example"},
    {"a public suffix alone has no site", "http://co.uk/", ""},
    {"another scheme has no site", "client://loadgame|http://operator.example/", ""},
    {"a file address has no site", "file:///etc/passwd", ""},
    {"a NUL in the host is no site", std::string("http://oper\0ator.example/", 26), ""},
    {"no host", "http:///x", ""},
};

TEST(SiteTest, TheOriginOfAnAddressIsSchemeHostAndTheGivenPort) {
    // Scheme and host come back in lower case and the user name is dropped. A given port stays
    // even when it is the usual one, as with :80, but a port that is no number falls away. IPv6
    // brackets stay here, while SiteOf removes them.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"https://User@Passport.Operator.Example:8443/a?b#c",
         "https://passport.operator.example:8443"},
        {"http://127.0.0.3/evil", "http://127.0.0.3"},
        {"http://[::1]:80/", "http://[::1]:80"},
        {"http://host.example:x/", "http://host.example"},
        {"about:blank", ""},
        {"client://loadgame|http://operator.example/", ""},
    };
    for (const auto &[url, origin] : rows)
        EXPECT_EQ(WebOriginOf(url), origin) << url;
}

TEST(SiteTest, TheSiteOfAnAddressIsItsRegistrableDomain) {
    for (const SiteRow &row : kSiteRows)
        EXPECT_EQ(SiteOf(row.url), row.site) << row.name;
}

struct SteerRow {
    const char *name;
    TWebFrame frame;
    std::string top;
    bool maySteer;
};

// The passport row passes because both addresses have the site operator.example. The github.io row
// fails because there each owner is a site: evil.github.io is not operator.github.io.
const std::vector<SteerRow> kSteerRows = {
    {"the top page", {nullptr, true, ""}, "http://127.0.0.1/login", true},
    {"a frame of the same origin",
     {nullptr, false, "http://127.0.0.1:8080"},
     "http://127.0.0.1:8080/login",
     true},
    {"a login frame on the operator's passport subdomain",
     {nullptr, false, "https://passport.operator.example"},
     "https://www.operator.example/",
     true},
    {"an advertiser's frame",
     {nullptr, false, "http://127.0.0.3"},
     "http://127.0.0.1/login",
     false},
    {"another site under the same public suffix",
     {nullptr, false, "https://evil.github.io"},
     "https://operator.github.io/",
     false},
    {"a frame whose origin the engine could not tell",
     {nullptr, false, ""},
     "http://127.0.0.1/login",
     false},
    {"an opaque origin (a sandboxed or data frame)",
     {nullptr, false, "null"},
     "http://127.0.0.1/login",
     false},
    {"a frame while the top page is no web page",
     {nullptr, false, "http://127.0.0.1"},
     "about:blank",
     false},
};

TEST(FramePolicyTest, OnlyTheTopPageAndFramesOfItsSiteSteer) {
    for (const SteerRow &row : kSteerRows)
        EXPECT_EQ(MaySteer(row.frame, row.top), row.maySteer) << row.name;
}

} // namespace

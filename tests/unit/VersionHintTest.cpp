// The version label's tooltip and the package version: one build per channel, and the
// channel must show in both.

#include "launcher/VersionHint.h"

#include <gtest/gtest.h>

namespace {

// One case: version and channel are the inputs, package and hint the exact texts expected back,
// and name only labels a failure.
struct HintRow {
    const char *name;
    const char *version;
    int channel;
    const char *package;
    const char *hint;
};

// The package version is the version, then "+ch", then the channel without padding, so "2.0" and
// 17 give "2.0+ch17". Channel 0 adds " (manual mode)" to the hint, but its package version keeps
// the plain "+ch0".
const HintRow kRows[] = {
    {"default channel", "1.1.5.05", 83, "1.1.5.05+ch83",
     "tarvessa-launcher 1.1.5.05+ch83, channel 83"},
    {"first channel", "1.1.5.05", 1, "1.1.5.05+ch1", "tarvessa-launcher 1.1.5.05+ch1, channel 1"},
    {"three-digit channel", "1.1.5.05", 974, "1.1.5.05+ch974",
     "tarvessa-launcher 1.1.5.05+ch974, channel 974"},
    {"manual mode", "1.1.5.05", 0, "1.1.5.05+ch0",
     "tarvessa-launcher 1.1.5.05+ch0, channel 0 (manual mode)"},
    {"other version", "2.0", 17, "2.0+ch17", "tarvessa-launcher 2.0+ch17, channel 17"},
};

TEST(VersionHintTest, NamesPackageVersionAndChannel) {
    for (const HintRow &row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PackageVersion(row.version, row.channel), row.package);
        EXPECT_EQ(VersionHint(row.version, row.channel), row.hint);
    }
}

TEST(VersionHintTest, NamesTheWebEngineOnASecondLineWhenKnown) {
    EXPECT_EQ(VersionHint("1.1.5.05", 83, "WebView2 120.0.2210.91"),
              "tarvessa-launcher 1.1.5.05+ch83, channel 83\nweb engine: WebView2 120.0.2210.91");
    EXPECT_EQ(VersionHint("1.1.5.05", 83, "WebBrowser control"),
              "tarvessa-launcher 1.1.5.05+ch83, channel 83\nweb engine: WebBrowser control");
    // An empty engine name gives the one-line hint, with no trailing line break and no "web
    // engine:" label.
    EXPECT_EQ(VersionHint("1.1.5.05", 83, ""), "tarvessa-launcher 1.1.5.05+ch83, channel 83");
}

} // namespace

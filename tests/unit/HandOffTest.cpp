#include "launcher/HandOff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char *name;
    int channel;
    std::string url;
    THandOffRule before;
    THandOffRule completed;
    std::string address; // what the game window gets (checked for whichever rule fired)
};

const std::string kGame = "http://game.example/play?s=1";

const std::vector<Row> kRows = {
    {"general marker", 83, "client://loadgame|" + kGame, THandOffRule::LoadGameRequest,
     THandOffRule::LoadGameUrl, kGame},
    {"capital C matches too", 83, "Client://loadgame|" + kGame, THandOffRule::LoadGameRequest,
     THandOffRule::LoadGameUrl, kGame},
    {"marker after other text cuts 18 characters: not a web address left", 83,
     "http://x.example/a?client://loadgame|" + kGame, THandOffRule::Refused, THandOffRule::Refused,
     "?client://loadgame|" + kGame},
    {"both markers take the loadgame rule", 83, "client://loadgame|" + kGame + "&openmode=1",
     THandOffRule::LoadGameRequest, THandOffRule::LoadGameUrl, kGame + "&openmode=1"},
    {"openmode=10 contains openmode=1", 83, "http://g.example/p?openmode=10",
     THandOffRule::OpenModeUrl, THandOffRule::None, "http://g.example/p?openmode=10"},
    {"OpenMode=1 does not match", 83, "http://g.example/p?OpenMode=1", THandOffRule::None,
     THandOffRule::None, ""},
    {"plain address", 83, "http://login.example/next", THandOffRule::None, THandOffRule::None, ""},
    {"manual mode uses the general rule", 0, "client://loadgame|" + kGame,
     THandOffRule::LoadGameRequest, THandOffRule::LoadGameUrl, kGame},
    {"channel without a row uses the general rule", 74, "http://g.example/?openmode=1",
     THandOffRule::OpenModeUrl, THandOffRule::None, "http://g.example/?openmode=1"},
    {"channel 1: trvs anywhere, whole address", 1, "http://g.example/trvs/play",
     THandOffRule::ChannelOneRequest, THandOffRule::ChannelOneUrl, "http://g.example/trvs/play"},
    {"channel 1: TRVS in capitals does not match", 1, "http://g.example/TRVS", THandOffRule::None,
     THandOffRule::None, ""},
    {"channel 1: general markers do nothing", 1, "client://loadgame|" + kGame + "&openmode=1",
     THandOffRule::None, THandOffRule::None, ""},
    {"channel 17: client=pc, whole address", 17, "http://g.example/p?client=pc&u=1",
     THandOffRule::ChannelSeventeenUrl, THandOffRule::None, "http://g.example/p?client=pc&u=1"},
    {"channel 17: loadgame only when completed", 17, "client://loadgame|" + kGame,
     THandOffRule::None, THandOffRule::LoadGameUrl, kGame},
    {"channel 17: openmode does nothing", 17, "http://g.example/?openmode=1", THandOffRule::None,
     THandOffRule::None, ""},
    {"address of 18 characters becomes empty and is refused", 83, "client://loadgame|",
     THandOffRule::Refused, THandOffRule::Refused, ""},
    {"non-ASCII survives whole", 83, "client://loadgame|http://g.example/\xE5\x9C\xB0\xE5\x9B\xBE",
     THandOffRule::LoadGameRequest, THandOffRule::LoadGameUrl,
     "http://g.example/\xE5\x9C\xB0\xE5\x9B\xBE"},
};

struct RefusalRow {
    const char *name;
    int channel;
    std::string url;
    bool refusedBefore;
    bool refusedCompleted;
};

// Each rule, with a game address in a scheme that is not the web's.
const std::vector<RefusalRow> kRefusalRows = {
    {"loadgame file", 83, "client://loadgame|file:///etc/passwd", true, true},
    {"loadgame javascript", 83, "client://loadgame|javascript:alert(1)", true, true},
    {"loadgame javascript behind spaces and capitals", 83,
     "client://loadgame|  JavaScript:alert(1)", true, true},
    {"loadgame data", 83, "client://loadgame|data:text/html,<b>x</b>", true, true},
    {"loadgame another program's protocol", 83, "client://loadgame|steam://run/1", true, true},
    {"loadgame https passes", 83, "client://loadgame|https://g.example/p", false, false},
    {"openmode in a file address", 83, "file:///tmp/x.html?openmode=1", true, false},
    {"openmode in a data address", 83, "data:text/html,openmode=1", true, false},
    {"channel 1 file", 1, "file:///tmp/trvs.html", true, true},
    {"channel 1 javascript", 1, "javascript:location='trvs'", true, true},
    {"channel 17 data", 17, "data:text/html,client=pc", true, false},
    {"channel 17 loadgame file", 17, "client://loadgame|file:///etc/passwd", false, true},
};

} // namespace

TEST(HandOff, GameAddressesOutsideTheWebAreRefused) {
    for (const RefusalRow &row : kRefusalRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BeforeNavigateHandOff(row.channel, row.url).Rule == THandOffRule::Refused,
                  row.refusedBefore);
        EXPECT_EQ(CompletedNavigationHandOff(row.channel, row.url).Rule == THandOffRule::Refused,
                  row.refusedCompleted);
    }
}

TEST(HandOff, RulesByChannelAndMarker) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        THandOff before = BeforeNavigateHandOff(row.channel, row.url);
        THandOff completed = CompletedNavigationHandOff(row.channel, row.url);
        EXPECT_EQ(before.Rule, row.before);
        EXPECT_EQ(completed.Rule, row.completed);
        if (row.before != THandOffRule::None) {
            EXPECT_EQ(before.Address, row.address);
        }
        if (row.completed != THandOffRule::None && row.before == THandOffRule::None) {
            EXPECT_EQ(completed.Address, row.address);
        }
    }
}

TEST(HandOff, CutCountsCharactersNeverSplittingOne) {
    // Eighteen characters, three of them two- and three-byte ones, then the rest.
    std::string url = "\xC3\xA9\xE5\x9C\xB0\xC3\xA9" + std::string(15, 'a') + "rest";
    EXPECT_EQ(CutLoadGamePrefix(url), "rest");
    EXPECT_EQ(CutLoadGamePrefix("short"), "");
    // A very long address is handed over whole behind the cut.
    std::string longUrl = "client://loadgame|http://g.example/?" + std::string(64 * 1024, 'x');
    EXPECT_EQ(BeforeNavigateHandOff(83, longUrl).Address, longUrl.substr(18));
}

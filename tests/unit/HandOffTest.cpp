/*
 * Takes a channel number and an address, asks the hand-off functions what should happen, and
 * compares the answer with tables of rows. The same address goes to BeforeNavigateHandOff and to
 * CompletedNavigationHandOff, because a marker can count at one moment and mean nothing at the
 * other. The resulting THandOff is checked from three sides: whether it is a refusal, which rule
 * fired with which address, and which steps follow in which order. No window, browser or engine is
 * involved, so the tests share nothing but constant tables and can run in any order.
 */
#include "launcher/HandOff.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

// One address judged at both moments. The two expected rules stand side by side because they often
// differ: an openmode=1 address gives OpenModeUrl before navigation and None once completed.
struct Row {
    const char *name;
    // Channels 1 and 17 have rules of their own. The other numbers used here, 83, 74 and 0 for
    // manual mode, fall under the general rule.
    int channel;
    std::string url;
    THandOffRule before;
    THandOffRule completed;
    std::string address; // what the game window gets (checked for whichever rule fired)
};

// Must stay above the tables. They build their strings from it during static initialisation, which
// runs in order of definition within one source file.
const std::string kGame = "http://game.example/play?s=1";

// Rows whose address holds a NUL pass an explicit length to std::string, since the plain
// constructor would stop at the NUL. The length counts bytes and must be changed along with the
// text: 18 for the marker, 22 up to a=1, 1 for the NUL, 4 for &b=2, 2 for CR and LF and 9 for the
// last part make 56.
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
    {"a NUL, CR or LF is escaped and the rest kept", 83,
     std::string("client://loadgame|http://g.example/p?a=1\0&b=2\r\nX-Evil: 1", 56),
     THandOffRule::LoadGameRequest, THandOffRule::LoadGameUrl,
     "http://g.example/p?a=1%00&b=2%0D%0AX-Evil: 1"},
    {"a NUL before the scheme cuts nothing", 83,
     std::string("client://loadgame|\0http://g.example/p", 37), THandOffRule::LoadGameRequest,
     THandOffRule::LoadGameUrl, "http://g.example/p"},
    {"NUL, CR and LF go on escaped, nothing after them lost", 83,
     std::string("client://loadgame|http://g.example/a\0b\r\nc?u=1", 45),
     THandOffRule::LoadGameRequest, THandOffRule::LoadGameUrl, "http://g.example/a%00b%0D%0Ac?u=1"},
    {"a line break in the scheme does not make a web address", 1, "ht\ntp://g.example/trvs",
     THandOffRule::Refused, THandOffRule::Refused, "ht%0Atp://g.example/trvs"},
};

// A loadgame, openmode, trvs or client=pc address whose target may lie outside http and https.
// There are two flags because refusal needs a rule that fires: the openmode file address is
// refused before navigation, but not once completed, when openmode is no longer looked at.
struct RefusalRow {
    const char *name;
    int channel;
    std::string url;
    // False does not mean accepted. Channel 17 with a loadgame file address has false here because
    // loadgame is not a rule of that channel before navigation.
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

// Compares nothing but whether the rule is Refused, so a row stays valid whichever accepting rule
// fires. The exact rules are pinned by RulesByChannelAndMarker.
TEST(HandOff, GameAddressesOutsideTheWebAreRefused) {
    for (const RefusalRow &row : kRefusalRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BeforeNavigateHandOff(row.channel, row.url).Rule == THandOffRule::Refused,
                  row.refusedBefore);
        EXPECT_EQ(CompletedNavigationHandOff(row.channel, row.url).Rule == THandOffRule::Refused,
                  row.refusedCompleted);
    }
}

// Runs both functions on each row, so a change to one moment that leaks into the other shows up at
// once.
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
        // The completed address is compared where nothing fired before navigation, as with
        // loadgame on channel 17. In rows where both moments fire, the address is checked on the
        // before result alone.
        if (row.completed != THandOffRule::None && row.before == THandOffRule::None) {
            EXPECT_EQ(completed.Address, row.address);
        }
    }
}

TEST(HandOff, CutCountsCharactersNeverSplittingOne) {
    // Eighteen characters, three of them two- and three-byte ones, then the rest.
    std::string url = "\xC3\xA9\xE5\x9C\xB0\xC3\xA9" + std::string(15, 'a') + "rest";
    // The 18 characters take 22 bytes: 2, 3 and 2 for the first three, then 15. A cut counted in
    // bytes would stop at 18 and leave aaaa in front of rest.
    EXPECT_EQ(CutLoadGamePrefix(url), "rest");
    // An address shorter than the cut gives an empty string, not the address unchanged and not an
    // exception.
    EXPECT_EQ(CutLoadGamePrefix("short"), "");
    // A very long address is handed over whole behind the cut.
    std::string longUrl = "client://loadgame|http://g.example/?" + std::string(64 * 1024, 'x');
    // substr counts bytes, which is right here because the marker is plain ASCII and its 18
    // characters are 18 bytes.
    EXPECT_EQ(BeforeNavigateHandOff(83, longUrl).Address, longUrl.substr(18));
}

namespace {

// One word per step, so a failing row reads like the order it expected.
std::vector<std::string> Words(std::span<const THandOffStep> steps) {
    std::vector<std::string> out;
    for (THandOffStep step : steps) {
        // There is no default case. A step without a case would add no word, and the row would
        // then be compared with a list that is too short, so a new step needs its word here.
        switch (step) {
        case THandOffStep::StopBrowser:
            out.push_back("stop");
            break;
        case THandOffStep::BlankBrowser:
            out.push_back("blank");
            break;
        case THandOffStep::CancelNavigation:
            out.push_back("cancel");
            break;
        case THandOffStep::MarkGameStarted:
            out.push_back("started");
            break;
        case THandOffStep::ShowGameWindow:
            out.push_back("show game");
            break;
        case THandOffStep::HideLauncher:
            out.push_back("hide launcher");
            break;
        case THandOffStep::PutAddressIntoRequest:
            out.push_back("address");
            break;
        case THandOffStep::StartGameRequest:
            out.push_back("start request");
            break;
        case THandOffStep::StartGameUrl:
            out.push_back("start url");
            break;
        case THandOffStep::ForgetPostData:
            out.push_back("forget post data");
            break;
        }
    }
    return out;
}

// Chooses which of the two functions a plan row is put through.
enum class Event { Before, Completed };

// The complete plan expected for one address at one moment. Unlike Row, it needs a second row to
// cover the other moment.
struct PlanRow {
    const char *name;
    Event event;
    int channel;
    std::string url;
    // Empty when the page is to be left alone. A refusal before navigation is not empty: it still
    // holds cancel, while the same address completed holds nothing.
    std::vector<std::string> steps;
};

// clang-format off
const std::vector<PlanRow> kPlanRows = {
    {"channel 1, trvs, before navigation", Event::Before, 1, "http://g.example/trvs/play",
     {"stop", "cancel", "started", "show game", "hide launcher", "address", "start request",
      "forget post data"}},
    {"channel 17, client=pc, before navigation", Event::Before, 17, "http://g.example/p?client=pc",
     {"stop", "blank", "cancel", "started", "show game", "hide launcher", "address", "start url",
      "forget post data"}},
    {"loadgame, before navigation", Event::Before, 83, "client://loadgame|" + kGame,
     {"blank", "stop", "cancel", "started", "hide launcher", "show game", "address",
      "start request", "forget post data"}},
    {"openmode=1, before navigation", Event::Before, 83, "http://g.example/p?openmode=1",
     {"cancel", "started", "blank", "stop", "hide launcher", "show game", "address", "start url",
      "forget post data"}},
    {"refused before navigation: only cancelled", Event::Before, 83,
     "client://loadgame|file:///etc/passwd",
     {"cancel"}},
    {"unmarked before navigation: left alone", Event::Before, 83, "http://login.example/",
     {}},
    {"channel 1, trvs, completed", Event::Completed, 1, "http://g.example/trvs/play",
     {"stop", "hide launcher", "show game", "start url"}},
    {"loadgame, completed (channel 17 too)", Event::Completed, 17, "client://loadgame|" + kGame,
     {"blank", "stop", "hide launcher", "show game", "start url"}},
    {"refused completed: left alone", Event::Completed, 83,
     "client://loadgame|file:///etc/passwd",
     {}},
    {"openmode=1 completed: left alone", Event::Completed, 83, "http://g.example/p?openmode=1",
     {}},
};
// clang-format on

} // namespace

// The order is part of each rule and must not be unified. With loadgame the browser is blanked and
// stopped before the game is marked as started, with openmode=1 after it, and channel 1 stops the
// browser without blanking it.
TEST(HandOff, EachRuleCarriesOutItsStepsInItsOwnOrder) {
    for (std::size_t i = 0; i < kPlanRows.size(); ++i) {
        const PlanRow &row = kPlanRows[i];
        SCOPED_TRACE(row.name);
        THandOff h = row.event == Event::Before ? BeforeNavigateHandOff(row.channel, row.url)
                                                : CompletedNavigationHandOff(row.channel, row.url);
        // Compares whole lists, so a missing, additional or swapped step fails the row.
        EXPECT_EQ(Words(h.Steps), row.steps);
    }
}

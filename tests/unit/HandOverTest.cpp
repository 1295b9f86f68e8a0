// The launcher carrying out a hand-off without a display: both windows' browsers are scripted
// engines that write every call into one log, together with which windows were showing at that
// moment, so a row shows the order in which the login page and the game window were driven.

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "tests/fixtures/FakeWebEngine.h"
#include "tests/unit/FakeBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// "launcher" or "game", the call, then what showed: L the launcher, G the game window, and S
// once the game is marked as started.
std::string WindowsShowing() {
    std::string state;
    if (Form1->Visible())
        state += 'L';
    if (Form2 && Form2->Visible())
        state += 'G';
    if (GameStarted)
        state += 'S';
    return state;
}

// The launcher, the cleaner and the game window as start-up makes them, the launcher showing.
struct LauncherRig {
    FakeBackend Desktop;
    std::vector<std::string> Log;
    FakeWebEngine LauncherEngine{"launcher", Log};
    FakeWebEngine GameEngine{"game", Log};
    std::unique_ptr<TApplication> App;

    LauncherRig(int channel, bool withGameWindow = true) {
        LauncherEngine.LogState = WindowsShowing;
        GameEngine.LogState = WindowsShowing;
        SetBackend(&Desktop);
        App = std::make_unique<TApplication>();
        // Made without its start-up handler, which would write shortcuts and open pages.
        Form1 = new TForm1(App.get(), channel);
        Form1->WebBrowser1->SetEngine(&LauncherEngine);
        if (withGameWindow) {
            Application->CreateForm(Form3);
            Application->CreateForm(Form2);
            Form2->WebBrowser1->SetEngine(&GameEngine);
        }
        Form1->Show();
        Log.clear();
    }
    ~LauncherRig() {
        App.reset();
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
        SetBackend(nullptr);
    }
};

const std::string kGame = "http://game.example/play?s=1";

struct Row {
    const char *name;
    int channel;
    std::string url;
    std::vector<std::string> log;
    bool request; // the game window replays the request rather than opening the address
};

// clang-format off
const std::vector<Row> kBeforeRows = {
    {"channel 1 stops the page before it is marked", 1, "http://g.example/trvs",
     {"launcher stop L", "game http://g.example/trvs GS"}, true},
    {"channel 17 stops and blanks the page before it is marked", 17, "http://g.example/?client=pc",
     {"launcher stop L", "launcher about:blank L", "game http://g.example/?client=pc GS"}, false},
    {"loadgame blanks and stops the page before it is marked", 83, "client://loadgame|" + kGame,
     {"launcher about:blank L", "launcher stop L", "game " + kGame + " GS"}, true},
    {"openmode is marked before the page is blanked", 83, "http://g.example/?openmode=1",
     {"launcher about:blank LS", "launcher stop LS", "game http://g.example/?openmode=1 GS"},
     false},
};
// clang-format on

} // namespace

TEST(HandOver, BeforeNavigationDrivesBothWindowsInTheRulesOrder) {
    for (std::size_t i = 0; i < kBeforeRows.size(); ++i) {
        const Row &row = kBeforeRows[i];
        SCOPED_TRACE(row.name);
        LauncherRig rig(row.channel);
        TWebRequest request;
        request.Url = row.url;
        request.Flags = 4;
        request.Method = "POST";
        request.PostData = "user=a&password=b";
        request.Headers = "X-Login: 1\r\n";
        bool cancel = false;
        Form1->WebBrowser1BeforeNavigate2(nullptr, TWebFrame{}, request, cancel);

        EXPECT_EQ(rig.Log, row.log);
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(GameStarted);
        EXPECT_FALSE(Form1->Visible());
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(Form2->GameChannelId, row.channel);
        ASSERT_EQ(rig.GameEngine.Requests.size(), 1u);
        const TWebRequest &sent = rig.GameEngine.Requests[0];
        EXPECT_EQ(sent.PostData, row.request ? "user=a&password=b" : "");
        EXPECT_EQ(sent.Headers, row.request ? "X-Login: 1\r\n" : "");
        // The launcher's own copy keeps the handed-over address and no password.
        EXPECT_EQ(request.Url, sent.Url);
        EXPECT_TRUE(request.PostData.empty());
    }
}

TEST(HandOver, CompletedNavigationHandsOverTheAddressWithoutMarkingTheGameStarted) {
    const std::vector<Row> rows = {
        {"channel 1",
         1,
         "http://g.example/trvs",
         {"launcher stop L", "game http://g.example/trvs G"},
         false},
        {"loadgame",
         17,
         "client://loadgame|" + kGame,
         {"launcher about:blank L", "launcher stop L", "game " + kGame + " G"},
         false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        LauncherRig rig(row.channel);
        FirstBlankPage = false;
        Form1->WebBrowser1NavigateComplete2(nullptr, TWebFrame{}, row.url);
        EXPECT_EQ(rig.Log, row.log);
        EXPECT_FALSE(GameStarted);
        EXPECT_FALSE(Form1->Visible());
    }
}

TEST(HandOver, ARefusedAddressIsOnlyCancelledAndNothingHappensWithoutAGameWindow) {
    {
        SCOPED_TRACE("refused");
        LauncherRig rig(83);
        TWebRequest request;
        request.Url = "client://loadgame|file:///etc/passwd";
        request.PostData = "password=b";
        bool cancel = false;
        Form1->WebBrowser1BeforeNavigate2(nullptr, TWebFrame{}, request, cancel);
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(rig.Log.empty());
        EXPECT_FALSE(GameStarted);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form2->Visible());
    }
    {
        SCOPED_TRACE("no game window");
        LauncherRig rig(83, false);
        TWebRequest request;
        request.Url = "client://loadgame|" + kGame;
        bool cancel = false;
        Form1->WebBrowser1BeforeNavigate2(nullptr, TWebFrame{}, request, cancel);
        EXPECT_FALSE(cancel);
        EXPECT_TRUE(rig.Log.empty());
        EXPECT_FALSE(GameStarted);
        EXPECT_TRUE(Form1->Visible());
    }
}

// Only the operator's own page steers: a marked navigation or completed address of another
// site's frame is cancelled and hands nothing over; a frame of the login page's own site does.
TEST(HandOver, AFrameOfAnotherSiteIsRefusedAndOneOfTheOperatorsSiteHandsOver) {
    struct FrameRow {
        const char *name;
        std::string origin;
        bool handsOver;
    };
    const std::vector<FrameRow> rows = {
        {"an advertiser's frame", "http://127.0.0.3", false},
        {"a frame the engine could not place", "", false},
        {"the operator's passport frame", "https://passport.operator.example", true},
    };
    for (const FrameRow &row : rows) {
        SCOPED_TRACE(row.name);
        {
            LauncherRig rig(83);
            rig.LauncherEngine.Location = "https://www.operator.example/login";
            TWebRequest request;
            request.Url = "client://loadgame|" + kGame;
            request.PostData = "user=a&password=b";
            bool cancel = false;
            Form1->WebBrowser1BeforeNavigate2(nullptr, TWebFrame{nullptr, false, row.origin},
                                              request, cancel);
            EXPECT_TRUE(cancel);
            EXPECT_EQ(GameStarted, row.handsOver);
            EXPECT_EQ(Form2->Visible(), row.handsOver);
            EXPECT_EQ(rig.GameEngine.Requests.size(), row.handsOver ? 1u : 0u);
        }
        {
            LauncherRig rig(83);
            rig.LauncherEngine.Location = "https://www.operator.example/login";
            FirstBlankPage = false;
            Form1->WebBrowser1NavigateComplete2(nullptr, TWebFrame{nullptr, false, row.origin},
                                                "client://loadgame|" + kGame);
            EXPECT_EQ(Form2->Visible(), row.handsOver);
            EXPECT_EQ(Form1->Visible(), !row.handsOver);
        }
    }
}

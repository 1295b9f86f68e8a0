// A second start of the launcher while it runs, as a player does it (the launcher processes
// under Xvfb with a window manager and a tray, one home folder): it brings the running program
// forward instead of opening a second one on the same profile, the launcher before the hand-off
// and the game window (out of the tray) after it. Where the build allows several accounts, the
// second start plays a second account at the same time, with a cookie store of its own: the
// site sees two different users, and a third start (with two allowed) brings the first forward.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char *kGameAddress = "http://game.tarvessa.example/play?openmode=1";

// The site gives every new visitor a user of their own by cookie; the login page hands the
// game over when the test's flag says so, and the game page shows whose game it is.
struct Site {
    LoopbackServer Server;
    std::atomic<int> Users{0};
    std::atomic<bool> HandOver{true};

    Site() {
        Server.SetFallback([this](const RecordedRequest &r) {
            LoopbackServer::Response resp;
            const std::string cookie = r.Header("Cookie").value_or("");
            const auto at = cookie.find("user=");
            std::string user = at == std::string::npos ? "" : cookie.substr(at + 5, 2);
            // Only the game's own pages sign a visitor in.
            if (user.empty() && r.Host == "game.tarvessa.example") {
                user = "u" + std::to_string(++Users);
                resp.Headers.push_back({"Set-Cookie", "user=" + user + "; Path=/; Max-Age=86400"});
            }
            if (r.Path == "/play") {
                resp.Body = "<!DOCTYPE html><html><head><title>game of " + user +
                            "</title></head><body style=\"background:#203040\">game"
                            "<script>fetch('/who');</script></body></html>";
                return resp;
            }
            if (r.Path == "/who") {
                resp.Body = user;
                return resp;
            }
            resp.Body = std::string("<!DOCTYPE html><html><body>login<form id=f method=get "
                                    "action=\"client://loadgame|") +
                        kGameAddress + "\"></form>" +
                        (HandOver ? "<script>addEventListener('load',function(){setTimeout("
                                    "function(){document.getElementById('f').submit();},300);});"
                                    "</script>"
                                  : "") +
                        "</body></html>";
            return resp;
        });
    }
    // The users whose game pages said who they are, by the cookie they sent.
    std::set<std::string> GameUsers() const {
        std::set<std::string> out;
        for (const auto &r : Server.Requests())
            if (r.Path == "/who") {
                const std::string c = r.Header("Cookie").value_or("");
                const auto at = c.find("user=");
                out.insert(at == std::string::npos ? "(none)" : c.substr(at + 5, 2));
            }
        return out;
    }
};

std::string ActiveWindow() {
    return gui::Xdo("getactivewindow");
}

std::vector<std::string> Games(const std::string &title = "^Tarvo$") {
    std::vector<std::string> out;
    for (const auto &id : gui::FindWindows(title))
        if (auto g = gui::WindowGeometry(id); g && g->width >= 800)
            out.push_back(id);
    return out;
}

class SecondStartTest : public testing::Test {
protected:
    desk::SessionBus Bus;
    desk::WindowManager Wm;
    desk::XEmbedTray Tray;
    Site Web;
    std::string Home;

    void SetUp() override {
        ASSERT_TRUE(Wm.Ready());
        ASSERT_TRUE(Tray.Ready());
        char tmpl[] = "/tmp/tarvessa-home-XXXXXX";
        Home = mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Home, ec);
    }
    std::unique_ptr<gui::LauncherProcess> Start(int accounts = 1) {
        std::vector<std::string> args;
        if (accounts > 1)
            args = {"--accounts", std::to_string(accounts)};
        return std::make_unique<gui::LauncherProcess>(83, Web.Server.ProxyUrl(), args, Home);
    }
    // A second start that must hand over: it ends by itself, successfully, opening nothing.
    ::testing::AssertionResult HandsOver(int accounts = 1) {
        auto second = Start(accounts);
        int status = -1;
        if (!second->WaitExit(20s, &status))
            return ::testing::AssertionFailure() << "the second start kept running";
        if (status != 0)
            return ::testing::AssertionFailure() << "the second start ended with " << status << "\n"
                                                 << second->Stderr();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SecondStartTest, BringsTheLauncherForwardBeforeTheHandOff) {
    Web.HandOver = false;
    auto first = Start();
    const auto launcher = gui::WaitForLauncher(30s);
    ASSERT_TRUE(launcher) << first->Stderr();
    gui::Pump(1000ms);
    // Another program's window in front of it.
    desk::Program cover({"xlogo", "-geometry", "1920x1080+0+0"});
    ASSERT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^xlogo$").empty(); }, 10s));
    gui::Xdo("windowactivate --sync " + gui::FindWindows("^xlogo$")[0]);
    ASSERT_NE(ActiveWindow(), launcher->id);

    ASSERT_TRUE(HandsOver());
    EXPECT_TRUE(gui::WaitUntil([&] { return ActiveWindow() == launcher->id; }, 10s))
        << "the running launcher did not come to the front";
    gui::Screenshot("second-start-launcher");
    EXPECT_EQ(gui::FindWindows("^Tarvessa$").size(), 1u) << "a second launcher window opened";
    EXPECT_FALSE(first->Exited());
}

TEST_F(SecondStartTest, BringsTheGameWindowOutOfTheTray) {
    auto first = Start();
    ASSERT_TRUE(gui::WaitUntil([] { return !Games().empty(); }, 40s)) << first->Stderr();
    Web.Server.WaitForPath("/play", 20s);
    gui::Pump(1500ms);
    const std::string game = Games()[0];
    gui::Xdo("windowactivate --sync " + game);
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([] { return Games().empty(); }, 15s)) << "F9 did not hide it";

    ASSERT_TRUE(HandsOver());
    ASSERT_TRUE(gui::WaitUntil([] { return !Games().empty(); }, 10s))
        << "the game window stayed in the tray";
    EXPECT_TRUE(gui::WaitUntil([&] { return ActiveWindow() == Games()[0]; }, 10s));
    gui::Screenshot("second-start-game");
    EXPECT_EQ(Games().size(), 1u);
    EXPECT_TRUE(gui::FindWindows("^Tarvessa$").empty()) << "the launcher came back";
    EXPECT_EQ(Web.GameUsers().size(), 1u);
}

TEST_F(SecondStartTest, SeveralAccountsPlayAtOnceEachWithItsOwnLogin) {
    auto first = Start(2);
    ASSERT_TRUE(gui::WaitUntil([] { return !Games().empty(); }, 40s)) << first->Stderr();
    auto second = Start(2);
    ASSERT_TRUE(gui::WaitUntil([] { return !Games("^Tarvo \\[2\\]$").empty(); }, 40s))
        << second->Stderr();
    ASSERT_TRUE(gui::WaitUntil([&] { return Web.GameUsers().size() == 2; }, 20s))
        << testing::PrintToString(Web.GameUsers()) << Web.Users.load() << [&] {
               std::string all;
               for (const auto &r : Web.Server.Requests())
                   all += r.Url + " cookie=" + r.Header("Cookie").value_or("") + "\n";
               return all;
           }();
    gui::Pump(1000ms);
    gui::Screenshot("second-account");
    // Two users of the same site at the same time: each account sent only its own cookie.
    EXPECT_EQ(Web.GameUsers(), (std::set<std::string>{"u1", "u2"}));
    EXPECT_EQ(Games().size(), 1u);
    EXPECT_TRUE(fs::exists(Home + "/data/tarvessa-launcher/cookies.sqlite"));
    EXPECT_TRUE(fs::exists(Home + "/data/tarvessa-launcher/account2/cookies.sqlite"));

    // With two allowed, a third start brings the first forward.
    gui::Xdo("windowactivate --sync " + Games("^Tarvo \\[2\\]$")[0]);
    ASSERT_TRUE(HandsOver(2));
    EXPECT_TRUE(gui::WaitUntil([&] { return ActiveWindow() == Games()[0]; }, 10s));
    EXPECT_FALSE(first->Exited());
    EXPECT_FALSE(second->Exited());

    // Each account keeps its own login across a restart.
    second.reset();
    second = Start(2);
    ASSERT_TRUE(gui::WaitUntil([] { return !Games("^Tarvo \\[2\\]$").empty(); }, 40s));
    gui::Pump(1500ms);
    EXPECT_EQ(Web.Users.load(), 2) << "the second account's login was not kept";
}

} // namespace

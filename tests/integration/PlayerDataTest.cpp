// The player's data under faults: a kill -9 right after a cookie was set, a damaged cookie
// database, and a data folder that cannot be written (read-only, or on a full file system).
// The launcher runs as its own process; the file systems are small tmpfs mounts the test
// makes, where the machine allows it.

#include "tests/fixtures/TempFolder.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";
constexpr const char *kLoginPath = "/tarvessa/login.html";
constexpr const char *kGameHost = "game.lanternfall.example";

// A home folder of the test's own, removed afterwards (and unmounted, where it was mounted).
class Home {
public:
    // Released: the folder may have to be unmounted before it is removed.
    Home() : FPath(TempFolder("data").Release()) {}
    ~Home() {
        if (FMounted)
            umount2(Data().c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    const std::string &Path() const { return FPath; }
    std::string Data() const { return FPath + "/data"; }
    std::string Cookies() const { return Data() + "/tarvessa-launcher/cookies.sqlite"; }
    // Mounts a small tmpfs on the data folder; false where the machine does not allow it.
    bool MountData(const std::string &options) {
        std::filesystem::create_directories(Data());
        FMounted = mount("tarvessa-test", Data().c_str(), "tmpfs", 0, options.c_str()) == 0;
        return FMounted;
    }

private:
    std::string FPath;
    bool FMounted = false;
};

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The login page sets a cookie from the server and one from script, and links on to
        // the game the way an operator's page hands it over.
        server.RouteHandler(kLoginHost, kLoginPath, [this](const RecordedRequest &r) {
            LoopbackServer::Response resp;
            resp.Body = "<!DOCTYPE html><title>login</title>"
                        "<a id=play href='client://loadgame|http://game.lanternfall.example/"
                        "play'>play</a><script>document.cookie='player=" +
                        std::to_string(++logins) +
                        "; max-age=86400; path=/';"
                        "setTimeout(function(){fetch('/set')},100);" +
                        (autoPlay ? "setTimeout(function(){document.getElementById('play')"
                                    ".click()},800);"
                                  : "") +
                        "</script>";
            (void)r;
            resp.Headers.push_back(
                {"Set-Cookie", "session=s" + std::to_string(logins) + "; Max-Age=86400; Path=/"});
            return resp;
        });
        server.Route(kLoginHost, "/set", "text/plain", "ok");
        server.Route(kGameHost, "/play", "text/html; charset=utf-8", "<title>game</title>game");
    }

    // The Cookie header of the next login page request.
    std::string CookieOfNextLogin() {
        auto r = server.WaitForPath(kLoginPath, 30s);
        return r ? r->Header("Cookie").value_or("") : "<no request>";
    }

    LoopbackServer server;
    int logins = 0;
    bool autoPlay = false;
};

} // namespace

TEST_F(PlayerDataTest, AKillRightAfterACookieWasSetLosesNoCookie) {
    Home home;
    {
        gui::LauncherProcess first(83, server.ProxyUrl(), {}, home.Path());
        ASSERT_TRUE(gui::WaitForLauncher()) << first.Stderr();
        // The script's cookie is set once /set is asked for; a second later the program dies.
        ASSERT_TRUE(server.WaitForPath("/set", 30s));
        gui::Pump(1s);
        ASSERT_EQ(kill(-first.Pid(), SIGKILL), 0);
        int status = 0;
        ASSERT_TRUE(first.WaitExit(10s, &status));
        EXPECT_EQ(status, 128 + SIGKILL);
    }
    server.Clear();
    gui::LauncherProcess second(83, server.ProxyUrl(), {}, home.Path());
    ASSERT_TRUE(gui::WaitForLauncher()) << second.Stderr();
    const std::string cookie = CookieOfNextLogin();
    EXPECT_NE(cookie.find("session=s1"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("player=1"), std::string::npos) << cookie;
}

TEST_F(PlayerDataTest, ADamagedCookieDatabaseStartsWithNoCookiesAndKeepsNewOnes) {
    Home home;
    {
        gui::LauncherProcess first(83, server.ProxyUrl(), {}, home.Path());
        ASSERT_TRUE(gui::WaitForLauncher()) << first.Stderr();
        ASSERT_TRUE(server.WaitForPath("/set", 30s));
        gui::Pump(1s);
    }
    ASSERT_TRUE(std::filesystem::exists(home.Cookies()));
    const auto size = std::filesystem::file_size(home.Cookies());
    ASSERT_GT(size, 1000u);
    std::filesystem::resize_file(home.Cookies(), size / 2 + 7);

    server.Clear();
    {
        gui::LauncherProcess second(83, server.ProxyUrl(), {}, home.Path());
        ASSERT_TRUE(gui::WaitForLauncher()) << second.Stderr();
        const std::string cookie = CookieOfNextLogin();
        EXPECT_EQ(cookie.find("session=s1"), std::string::npos) << cookie;
        ASSERT_TRUE(server.WaitForPath("/set", 30s));
        gui::Pump(1s);
        EXPECT_FALSE(second.Exited()) << second.Stderr();
    }
    // The cookies of the session after the damage are kept as usual.
    server.Clear();
    gui::LauncherProcess third(83, server.ProxyUrl(), {}, home.Path());
    ASSERT_TRUE(gui::WaitForLauncher()) << third.Stderr();
    const std::string cookie = CookieOfNextLogin();
    EXPECT_NE(cookie.find("session=s2"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("player=2"), std::string::npos) << cookie;
}

TEST_F(PlayerDataTest, AnUnwritableDataFolderStillLetsThePlayerLogInAndPlay) {
    struct Row {
        const char *name;
        std::string options;
        bool fill; // fill the file system to the last byte before the start
    };
    const Row rows[] = {
        {"read-only", "ro,size=1m", false},
        {"full", "size=256k", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Home home;
        if (!home.MountData(row.options))
            GTEST_SKIP() << "this machine does not let the test mount a tmpfs (" << strerror(errno)
                         << ")";
        if (row.fill) {
            std::ofstream fill(home.Data() + "/filler", std::ios::binary);
            std::string block(4096, 'x');
            while (fill.write(block.data(), block.size()) && fill.flush()) {
            }
        }
        server.Clear();
        autoPlay = true;
        gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home.Path());
        ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
        ASSERT_TRUE(server.WaitFor(
            [](const std::vector<RecordedRequest> &all) {
                for (const auto &r : all)
                    if (r.Host == kGameHost && r.Path == "/play")
                        return true;
                return false;
            },
            30s))
            << "the game never started\n"
            << launcher.Stderr();
        EXPECT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^Tarvo$").empty(); }, 15s));
        gui::Pump(1s);
        EXPECT_FALSE(launcher.Exited()) << launcher.Stderr();
        // Said once, on standard error, naming the folder.
        const std::string err = launcher.Stderr();
        const std::string said = "cannot save";
        auto first = err.find(said);
        EXPECT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(said, first + 1), std::string::npos) << err;
        EXPECT_NE(err.find(home.Data()), std::string::npos) << err;
    }
}

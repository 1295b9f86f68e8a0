// From login to game, as a player goes through it: the launcher process under Xvfb, the
// demo operator site on a loopback server, and the game server seeing what a browser sends.

#include "demo/DemoSite.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace std::chrono_literals;

namespace {

constexpr const char *kGameHost = "game.lanternfall.example";

bool LauncherVisible() {
    return !gui::FindWindows("^Tarvessa$").empty();
}
bool GameVisible() {
    return !gui::FindWindows("^Tarvo$").empty();
}

std::vector<RecordedRequest> GameRequests(const LoopbackServer &server) {
    auto all = server.Requests();
    std::vector<RecordedRequest> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [](const RecordedRequest &r) {
        return r.Host == kGameHost && r.Path == "/tarvessa/play";
    });
    return out;
}

} // namespace

TEST(HandOffTest, DemoLoginPostsTheFormToTheGameWindow) {
    LoopbackServer server;
    InstallDemoSite(server);
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    ASSERT_TRUE(server.WaitForPath("/tarvessa/login.html", 20s));
    gui::Pump(1500ms);

    // Into the page, then through its fields the way a player tabs through a form.
    gui::Xdo("mousemove " + std::to_string(w->g.x + 370 + 60) + " " +
             std::to_string(w->g.y + 195 + 340));
    gui::Xdo("click 1");
    gui::Pump(200ms);
    gui::Xdo("key Tab");
    gui::Xdo("type --delay 20 player1");
    gui::Xdo("key Tab");
    gui::Xdo("type --delay 20 " + gui::Quote("s3cret&x"));
    gui::Pump(300ms);
    gui::Screenshot("handoff-before");
    gui::Xdo("key Tab");
    gui::Xdo("key space");

    ASSERT_TRUE(server.WaitFor([&](auto &) { return !GameRequests(server).empty(); }, 15s))
        << launcher.Stderr();
    auto game = GameRequests(server).front();
    EXPECT_EQ(game.Method, "POST");
    EXPECT_EQ(game.Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(game.FormField("user"), "player1");
    EXPECT_EQ(game.FormField("pass"), "s3cret&x");
    EXPECT_EQ(game.QueryParam("server"), "1");
    EXPECT_TRUE(gui::WaitUntil([] { return GameVisible() && !LauncherVisible(); }, 10s));
    gui::Pump(1500ms);
    gui::Screenshot("handoff-after");
    // The one POST went to the game window; the launcher itself never sent the marked address.
    EXPECT_EQ(GameRequests(server).size(), 1u);
    EXPECT_FALSE(launcher.Exited());
}

TEST(HandOffTest, AFrameHandsOffLikeThePageAndASecondHandOffNavigatesAgain) {
    LoopbackServer server;
    // Channel 1's page keeps running after its hand-off (its rule only stops the launcher's
    // browser), so a second marked link in it hands off again.
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path.rfind("/frame", 0) == 0) {
            // The frame navigates itself, not the top page.
            resp.Body = "<a id=go href='http://game.lanternfall.example/tarvessa/play?trvs=1&n=1'"
                        ">play</a><script>setTimeout(function(){"
                        "document.getElementById('go').click()},800)</script>";
        } else if (r.Path.rfind("/tarvessa/play", 0) == 0) {
            resp.Body = "<title>game " + r.QueryParam("n").value_or("?") + "</title>game";
        } else {
            resp.Body = "<iframe src='/frame.html'></iframe><a id=again "
                        "href='http://game.lanternfall.example/tarvessa/play?trvs=1&n=2'>again</a>"
                        "<script>setTimeout(function(){document.getElementById('again').click()},"
                        "5000)</script>";
        }
        return resp;
    });
    gui::LauncherProcess launcher(1, server.ProxyUrl());
    ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
    ASSERT_TRUE(server.WaitFor([&](auto &) { return !GameRequests(server).empty(); }, 15s));
    EXPECT_EQ(GameRequests(server).front().QueryParam("n"), "1");
    EXPECT_TRUE(gui::WaitUntil([] { return GameVisible() && !LauncherVisible(); }, 10s));
    ASSERT_TRUE(server.WaitFor([&](auto &) { return GameRequests(server).size() >= 2; }, 15s));
    EXPECT_EQ(GameRequests(server)[1].QueryParam("n"), "2");
    gui::Pump(1s);
    EXPECT_TRUE(GameVisible());
    EXPECT_FALSE(LauncherVisible());
}

TEST(HandOffTest, ChannelSeventeenHandsTheMarkerOverOnlyOnceTheEngineGivesUpOnIt) {
    // Channel 17 does not react to the marker before the navigation; the engine then fails
    // to load the address and shows its error page under it, and that completed navigation
    // hands the game address over (a plain GET: only the address travels).
    LoopbackServer server;
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path.rfind("/tarvessa/play", 0) == 0)
            resp.Body = "<title>game</title>game";
        else
            resp.Body = "<a id=go href='client://loadgame|http://game.lanternfall.example/"
                        "tarvessa/play?n=17'>play</a><script>setTimeout(function(){"
                        "document.getElementById('go').click()},800)</script>";
        return resp;
    });
    gui::LauncherProcess launcher(17, server.ProxyUrl());
    ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
    ASSERT_TRUE(server.WaitFor([&](auto &) { return !GameRequests(server).empty(); }, 15s));
    auto game = GameRequests(server).front();
    EXPECT_EQ(game.Method, "GET");
    EXPECT_EQ(game.QueryParam("n"), "17");
    // Channel 17's start page carries an adapter text: this machine's first adapter address,
    // or the ten zeros where it has none (the exact values are the adapter tests' business).
    bool sawMac = false;
    for (const auto &r : server.Requests())
        if (auto mac = r.QueryParam("mac"))
            sawMac = sawMac || std::regex_match(*mac, std::regex("[0-9A-F]{12}|0{10}"));
    EXPECT_TRUE(sawMac);
    EXPECT_TRUE(gui::WaitUntil([] { return GameVisible() && !LauncherVisible(); }, 10s));
}

TEST(HandOffTest, AGetFormKeepsItsFieldsLongAndNonAsciiOnesIntact) {
    // The engine drops a GET form's fields on the way to a marked address it cannot parse;
    // the launcher rebuilds the query a browser would have sent. Submitted from script here,
    // which takes the same road as a click on a submit button.
    LoopbackServer server;
    // 40 KB: libsoup's server, playing the game server here, drops request lines near 64 KB;
    // the 64 KB case of the hand-off itself is covered without a server.
    const std::string longValue(40000, 'z');
    server.SetFallback([&](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path.rfind("/tarvessa/play", 0) == 0) {
            resp.Body = "<title>game</title>game";
        } else {
            resp.Body = "<meta charset=utf-8><form id=f method=get action='client://loadgame|"
                        "http://game.lanternfall.example/tarvessa/play'>"
                        "<input name=user value='\xE7\x8E\xA9\xE5\xAE\xB6 one'>"
                        "<input name=blob value='" +
                        longValue +
                        "'></form>"
                        "<script>setTimeout(function(){document.getElementById('f').submit()},"
                        "800)</script>";
        }
        return resp;
    });
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
    ASSERT_TRUE(server.WaitFor([&](auto &) { return !GameRequests(server).empty(); }, 15s))
        << launcher.Stderr();
    auto game = GameRequests(server).front();
    EXPECT_EQ(game.Method, "GET");
    EXPECT_EQ(game.QueryParam("user"), "\xE7\x8E\xA9\xE5\xAE\xB6 one");
    EXPECT_EQ(game.QueryParam("blob"), longValue);
}

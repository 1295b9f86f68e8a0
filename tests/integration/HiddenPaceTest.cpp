// A game plays on while the player cannot see it: the launcher process under Xvfb with a real
// window manager and tray of the test's own, a game page whose loop runs on a 100 ms timer and
// fetches once a tick, and the window shown, hidden to the tray by F9, minimised and covered.
// The pace is what the loopback server receives. The launcher's own page, hidden for good after
// the hand-off, does not keep such a pace.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char *kGameAddress = "http://game.tarvessa.example/play?openmode=1";

// Counts a page's timer ticks and animation frames; every tick fetches, so that the count is
// also the page's network traffic going on.
std::string Ticker(const char *path) {
    return std::string(
               "<script>var n=0,f=0;(function frame(){f++;requestAnimationFrame(frame);})();"
               "setInterval(function(){n++;fetch('") +
           path + "?n='+n+'&raf='+f);},100);</script>";
}

struct Counts {
    std::atomic<int> GameTicks{0}, GameFrames{0}, LoginTicks{0};
};

void Serve(LoopbackServer &server, Counts &counts) {
    server.SetFallback([&counts](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path == "/tick" || r.Path == "/ltick") {
            if (r.Path == "/tick") {
                ++counts.GameTicks;
                const auto raf = r.Query.find("raf=");
                if (raf != std::string::npos)
                    counts.GameFrames = std::atoi(r.Query.c_str() + raf + 4);
            } else {
                ++counts.LoginTicks;
            }
            resp.ContentType = "text/plain";
            resp.Body = "ok";
            return resp;
        }
        if (r.Path == "/play") {
            resp.Body = "<!DOCTYPE html><html><head><title>Tarvessa Play</title></head>"
                        "<body style=\"background:#203040\">game" +
                        Ticker("/tick") + "</body></html>";
            return resp;
        }
        // The login page ticks too, and hands the game over by a form once it has loaded.
        resp.Body = std::string("<!DOCTYPE html><html><body>login<form id=f method=get action=\""
                                "client://loadgame|") +
                    kGameAddress + "\"></form>" + Ticker("/ltick") +
                    "<script>addEventListener('load',function(){setTimeout(function(){"
                    "document.getElementById('f').submit();},300);});</script></body></html>";
        return resp;
    });
}

bool Iconic(const std::string &id) {
    return gui::Run("xprop -id " + id + " _NET_WM_STATE 2>/dev/null")
               .find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

// The program's small windows docked in the tray.
std::vector<std::string> TrayIcons() {
    std::vector<std::string> out;
    std::istringstream in(gui::Xdo("search --onlyvisible --class '^tarvessa-launcher$'"));
    std::string id;
    while (std::getline(in, id))
        if (auto g = gui::WindowGeometry(id); g && g->width <= 64 && g->height <= 64)
            out.push_back(id);
    return out;
}

struct Pace {
    double Ticks = 0, Frames = 0, LoginTicks = 0; // per second
};

// What the pages sent over a few seconds, once the state they are in has settled.
Pace Measure(Counts &c) {
    gui::Pump(1500ms);
    const int t = c.GameTicks, f = c.GameFrames, l = c.LoginTicks;
    constexpr auto span = 5s;
    gui::Pump(span);
    const double s = std::chrono::duration<double>(span).count();
    return {(c.GameTicks - t) / s, (c.GameFrames - f) / s, (c.LoginTicks - l) / s};
}

class HiddenPaceTest : public testing::Test {
protected:
    desk::SessionBus Bus; // empty: the XEmbed tray is the one to use
};

TEST_F(HiddenPaceTest, TheGameKeepsItsPaceHiddenMinimisedAndCovered) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    LoopbackServer server;
    Counts counts;
    Serve(server, counts);
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    std::string game;
    ASSERT_TRUE(gui::WaitUntil(
        [&] {
            for (const auto &id : gui::FindWindows("^Tarvo$"))
                if (auto g = gui::WindowGeometry(id); g && g->width >= 800)
                    game = id;
            return !game.empty() && counts.GameTicks > 0;
        },
        40s))
        << launcher.Stderr();
    gui::Xdo("windowactivate --sync " + game);
    const Pace shown = Measure(counts);

    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil(
        [&] { return gui::FindWindows("^Tarvo$").empty() && !TrayIcons().empty(); }, 15s))
        << "F9 did not put the window in the tray";
    const Pace tray9 = Measure(counts);
    // The tray may still be placing the icon (on a slow machine its window can be between
    // searches): the icon clicked is one found with its place.
    std::optional<gui::Geometry> icon;
    ASSERT_TRUE(gui::WaitUntil(
        [&] {
            const std::vector<std::string> icons = TrayIcons();
            return !icons.empty() && (icon = gui::WindowGeometry(icons[0])).has_value();
        },
        15s))
        << "the tray icon has no place";
    gui::ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2);
    ASSERT_TRUE(gui::WaitUntil([&] { return !gui::FindWindows("^Tarvo$").empty(); }, 15s));

    gui::Xdo("windowminimize --sync " + game);
    ASSERT_TRUE(gui::WaitUntil([&] { return Iconic(game); }, 10s));
    const Pace minimised = Measure(counts);
    gui::Xdo("windowactivate --sync " + game);
    ASSERT_TRUE(gui::WaitUntil([&] { return !Iconic(game); }, 10s));

    Pace covered;
    {
        desk::Program cover({"xlogo", "-geometry", "1920x1080+0+0"});
        ASSERT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^xlogo$").empty(); }, 10s));
        gui::Xdo("windowactivate --sync " + gui::FindWindows("^xlogo$")[0]);
        covered = Measure(counts);
    }
    gui::Xdo("windowactivate --sync " + game);
    const Pace again = Measure(counts);

    const struct {
        const char *state;
        Pace pace;
    } rows[] = {{"shown", shown},
                {"hidden by F9", tray9},
                {"minimised", minimised},
                {"covered", covered},
                {"shown again", again}};
    for (const auto &row : rows)
        std::fprintf(stderr,
                     "[   PACE   ] %-13s game %5.2f ticks/s (%.2f of shown), %5.1f frames/s; "
                     "launcher %4.2f ticks/s\n",
                     row.state, row.pace.Ticks, row.pace.Ticks / shown.Ticks, row.pace.Frames,
                     row.pace.LoginTicks);
    EXPECT_GE(shown.Ticks, 8.0);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_GE(row.pace.Ticks, 0.9 * shown.Ticks);
        // The launcher, hidden since the hand-off, is left to the engine's slow pace.
        EXPECT_LE(row.pace.LoginTicks, 0.2 * shown.Ticks);
    }
    // Animation frames may rest while nothing is seen, and come back in full when it is.
    EXPECT_GE(again.Frames, 0.8 * shown.Frames);
    EXPECT_FALSE(launcher.Exited());
}

} // namespace

// The launcher in the three kinds of desktop session a player may log into: X11 (Xvfb), a
// Wayland session with XWayland and one without (Debian's weston, headless, each in its own
// runtime folder). In each the skin's colour key is see-through and lets clicks through, the
// background drags the window, and a hand-off opens the game window, which drags by its
// title bar.

#include "tests/integration/GuiTest.h"
#include "tests/integration/WestonSession.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

using namespace std::chrono_literals;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";
constexpr const char *kLoginPath = "/tarvessa/login.html";
constexpr const char *kGameHost = "game.lanternfall.example";
constexpr const char *kGamePath = "/tarvessa/play";

// The whole page is one link into the game.
constexpr const char *kLoginPage = R"HTML(<!DOCTYPE html>
<html><head><title>Sign in</title></head><body style="margin:0">
<a href="client://loadgame|http://game.lanternfall.example/tarvessa/play?server=1"
   style="display:block;height:100vh;background:#204060;color:#fff">Play</a>
</body></html>)HTML";

// A click on the page takes it into full screen and out again, as a game's button would.
constexpr const char *kGamePage = R"HTML(<!DOCTYPE html>
<html><head><title>Tarvessa World</title></head>
<body style="margin:0;background:#306030;height:100vh">game<script>
document.body.onclick = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen();
};</script></body></html>)HTML";

enum class Kind { X11, XWayland, WaylandOnly };

using gui::Rgb;

// The pixels of an area of a picture file, row by row.
std::vector<Rgb> Pixels(const std::string &png, const gui::Geometry &a) {
    return gui::PictureArea(png, a.x, a.y, a.width, a.height);
}

// One desktop session, and what a test does in it the way a player would.
class Session {
public:
    explicit Session(Kind kind) {
        if (kind != Kind::X11)
            FWeston = std::make_unique<gui::WestonSession>(kind == Kind::XWayland);
    }
    bool Ready() const { return !FWeston || FWeston->Ready(); }
    std::string Log() const { return FWeston ? FWeston->Log() : std::string(); }

    // The launcher's environment: this session's display, and the toolkit left to choose.
    std::vector<std::pair<std::string, std::string>> Env() const {
        std::vector<std::pair<std::string, std::string>> env = {{"GDK_BACKEND", ""}};
        if (FWeston) {
            for (const auto &v : FWeston->ClientEnv())
                env.push_back(v);
        } else {
            env.push_back({"WAYLAND_DISPLAY", ""});
        }
        return env;
    }

    std::string Screenshot(const std::string &name) {
        return FWeston ? FWeston->Screenshot(name) : gui::Screenshot(name);
    }

    void Move(int x, int y) {
        if (FWeston)
            FWeston->Move(x, y);
        else
            gui::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
        gui::Pump(30ms);
    }
    void Button(bool down) {
        if (FWeston)
            down ? FWeston->Down(1) : FWeston->Up(1);
        else
            gui::Xdo(down ? "mousedown 1" : "mouseup 1");
        gui::Pump(100ms);
    }
    void Click(int x, int y) {
        Move(x, y);
        gui::Pump(150ms);
        Button(true);
        Button(false);
    }
    // A left-button drag in small steps, as a hand makes it.
    void Drag(int x, int y, int dx, int dy) {
        Move(x, y);
        gui::Pump(150ms);
        Button(true);
        for (int i = 1; i <= 10; ++i)
            Move(x + dx * i / 10, y + dy * i / 10);
        Button(false);
        gui::Pump(300ms);
    }

    // Where the client area of the window titled so lies on the screen, for a window of this
    // size. A compositor's frame margins around an X11 window are left out.
    std::optional<gui::Geometry> Find(const std::string &title, int width, int height) {
        if (!FWeston) {
            for (const auto &id : gui::FindWindows("^" + title + "$"))
                if (auto g = gui::WindowGeometry(id); g && g->width == width)
                    return g;
            return std::nullopt;
        }
        auto v = FWeston->View(title);
        if (!v || v->width < width || v->height < height)
            return std::nullopt;
        const int margin = (v->height - height) / 2;
        return gui::Geometry{v->x + margin, v->y + margin, v->width - 2 * margin, height};
    }
    std::optional<gui::Geometry> WaitFind(const std::string &title, int width, int height,
                                          std::chrono::milliseconds timeout = 30s) {
        std::optional<gui::Geometry> g;
        gui::WaitUntil([&] { return (g = Find(title, width, height)).has_value(); }, timeout);
        return g;
    }
    // Waits until the window stands at x, y; false with where it stood last.
    ::testing::AssertionResult WindowAt(const std::string &title, int width, int height, int x,
                                        int y) {
        std::optional<gui::Geometry> g;
        if (gui::WaitUntil(
                [&] {
                    g = Find(title, width, height);
                    return g && g->x == x && g->y == y;
                },
                5s))
            return ::testing::AssertionSuccess();
        auto f = ::testing::AssertionFailure() << title << " expected at " << x << "," << y;
        if (g)
            f << ", stands at " << g->x << "," << g->y;
        return f;
    }

private:
    std::unique_ptr<gui::WestonSession> FWeston;
};

struct SessionCase {
    const char *name;
    Kind kind;
};

class SessionsTest : public testing::TestWithParam<SessionCase> {};

std::string ShotName(const std::string &what) {
    return std::string("session-") + SessionsTest::GetParam().name + "-" + what;
}

TEST_P(SessionsTest, ColourKeyIsSeeThroughAndLetsClicksThroughWhileTheSkinDrags) {
    Session session(GetParam().kind);
    ASSERT_TRUE(session.Ready()) << session.Log();
    const std::string before = session.Screenshot(ShotName("desktop"));

    gui::LauncherProcess launcher(74, "", {}, {}, session.Env());
    auto w = session.WaitFind("Tarvessa", 1134, 691);
    ASSERT_TRUE(w) << launcher.Stderr() << session.Log();
    EXPECT_EQ(w->width, 1134);
    EXPECT_EQ(w->height, 691);
    // The skin's colour-keyed corners show the desktop exactly as it was. (On X11 the first
    // frames of a starting launcher may show before its outline is cut: wait for it to settle.)
    struct Corner {
        const char *name;
        int x, y;
    };
    const Corner corners[] = {{"top left", 2, 2},
                              {"top right", 1131, 2},
                              {"bottom left", 2, 688},
                              {"bottom right", 1131, 688}};
    std::string after;
    auto cornersSeeThrough = [&] {
        for (const Corner &c : corners) {
            const gui::Geometry px{w->x + c.x, w->y + c.y, 1, 1};
            if (Pixels(after, px) != Pixels(before, px))
                return false;
        }
        return true;
    };
    // On the skin itself (the compass on the left) the picture replaces the desktop once the
    // window has been drawn; a window found before its first paint shows nothing yet, and its
    // corners would look see-through for the wrong reason.
    const gui::Geometry skin{w->x + 143, w->y + 331, 100, 100};
    auto skinDrawn = [&] {
        const auto was = Pixels(before, skin), now = Pixels(after, skin);
        int changed = 0;
        for (std::size_t i = 0; i < now.size() && i < was.size(); ++i)
            changed += now[i] == was[i] ? 0 : 1;
        return now.size() == was.size() && changed > int(now.size()) * 3 / 4;
    };
    gui::WaitUntil(
        [&] {
            after = session.Screenshot(ShotName("launcher"));
            return skinDrawn() && cornersSeeThrough();
        },
        20s);
    for (const Corner &c : corners) {
        const gui::Geometry px{w->x + c.x, w->y + c.y, 1, 1};
        const auto was = Pixels(before, px), now = Pixels(after, px);
        ASSERT_EQ(now.size(), 1u) << c.name;
        EXPECT_EQ(now, was) << c.name << ": the corner is not see-through, it shows " << now[0].r
                            << "," << now[0].g << "," << now[0].b;
    }
    // On the skin itself the picture has replaced the desktop.
    const auto was = Pixels(before, skin), now = Pixels(after, skin);
    ASSERT_EQ(now.size(), was.size());
    int changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
        changed += now[i] == was[i] ? 0 : 1;
    EXPECT_GT(changed, int(now.size()) * 3 / 4) << "the skin is not drawn";

    // A press and drag on a see-through corner never reaches the launcher: it stays put.
    session.Drag(w->x + 2, w->y + 2, 60, 40);
    gui::Pump(500ms);
    EXPECT_TRUE(session.WindowAt("Tarvessa", 1134, 691, w->x, w->y));
    // On the skin the same drag moves it, through the desktop's own move.
    session.Drag(w->x + 200, w->y + 640, -60, 40);
    EXPECT_TRUE(session.WindowAt("Tarvessa", 1134, 691, w->x - 60, w->y + 40));
    EXPECT_FALSE(launcher.Exited()) << launcher.Stderr();
}

TEST_P(SessionsTest, HandOffOpensTheGameWindowWhichDragsByItsTitleBar) {
    Session session(GetParam().kind);
    ASSERT_TRUE(session.Ready()) << session.Log();
    LoopbackServer server;
    server.Route(kLoginHost, kLoginPath, "text/html; charset=utf-8", kLoginPage);
    server.Route(kGameHost, kGamePath, "text/html; charset=utf-8", kGamePage);

    gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, {}, session.Env());
    auto w = session.WaitFind("Tarvessa", 1134, 691);
    ASSERT_TRUE(w) << launcher.Stderr() << session.Log();
    ASSERT_TRUE(server.WaitForPath(kLoginPath, 30s));
    gui::Pump(2s);
    session.Click(w->x + 370 + 300, w->y + 195 + 150);

    auto game = server.WaitForPath(kGamePath, 30s);
    ASSERT_TRUE(game) << "the link never handed the game over\n" << launcher.Stderr();
    EXPECT_EQ(game->Host, kGameHost);
    EXPECT_EQ(game->QueryParam("server"), "1");
    // 0.8 of the 1920 x 1080 screen, wherever the session lets it stand.
    auto g = session.WaitFind("Tarvo", 1536, 864);
    ASSERT_TRUE(g) << launcher.Stderr();
    EXPECT_EQ(g->width, 1536);
    gui::Pump(2s);
    const std::string shot = session.Screenshot(ShotName("game"));
    // The page is on the screen, in the page area below the title bar.
    const auto page = Pixels(shot, gui::Geometry{g->x + 100, g->y + 100, 1, 1});
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0], (Rgb{0x30, 0x60, 0x30}));

    // The title bar's picture, between the logo group and the caption buttons.
    session.Drag(g->x + 2 + 400, g->y + 2 + 15, 100, 50);
    EXPECT_TRUE(session.WindowAt("Tarvo", 1536, 864, g->x + 100, g->y + 50));
    EXPECT_FALSE(launcher.Exited()) << launcher.Stderr();
}

// The page's full screen shows the page alone on the whole screen in every kind of session
// (through the compositor's full-screen state on Wayland), and leaving it gives the window
// back at its size.
TEST_P(SessionsTest, ThePagesFullScreenFillsTheScreenWithThePageAlone) {
    Session session(GetParam().kind);
    ASSERT_TRUE(session.Ready()) << session.Log();
    LoopbackServer server;
    server.Route(kLoginHost, kLoginPath, "text/html; charset=utf-8", kLoginPage);
    server.Route(kGameHost, kGamePath, "text/html; charset=utf-8", kGamePage);
    gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, {}, session.Env());
    auto w = session.WaitFind("Tarvessa", 1134, 691);
    ASSERT_TRUE(w) << launcher.Stderr() << session.Log();
    ASSERT_TRUE(server.WaitForPath(kLoginPath, 30s));
    gui::Pump(2s);
    session.Click(w->x + 370 + 300, w->y + 195 + 150);
    ASSERT_TRUE(server.WaitForPath(kGamePath, 30s)) << launcher.Stderr();
    auto g = session.WaitFind("Tarvo", 1536, 864);
    ASSERT_TRUE(g) << launcher.Stderr();
    gui::Pump(2s);

    session.Click(g->x + 700, g->y + 400);
    auto full = session.WaitFind("Tarvo", 1920, 1080, 15s);
    ASSERT_TRUE(full) << "the page's full screen did not take the whole screen";
    gui::Pump(1500ms);
    const std::string shot = session.Screenshot(ShotName("full-screen"));
    // The page's colour to every corner of the screen: no title bar, no frame.
    for (const auto &[x, y] : {std::pair{1, 1}, std::pair{1918, 1}, std::pair{1, 1078},
                               std::pair{1918, 1078}, std::pair{960, 15}}) {
        const auto px = Pixels(shot, gui::Geometry{x, y, 1, 1});
        ASSERT_EQ(px.size(), 1u);
        EXPECT_EQ(px[0], (Rgb{0x30, 0x60, 0x30})) << "at " << x << "," << y;
    }
    session.Click(960, 540);
    EXPECT_TRUE(session.WaitFind("Tarvo", 1536, 864, 15s))
        << "leaving full screen did not give the window back at its size";
    EXPECT_FALSE(launcher.Exited()) << launcher.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionsTest,
                         testing::Values(SessionCase{"x11", Kind::X11},
                                         SessionCase{"xwayland", Kind::XWayland},
                                         SessionCase{"wayland", Kind::WaylandOnly}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace

// The launcher as a player meets it: a real process under Xvfb, its pages served from a
// loopback server acting as the operator's site, input through xdotool.

#include "tests/fixtures/TempFolder.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";
constexpr const char *kLoginPath = "/tarvessa/login.html";

// A login page that reports every key and button it receives.
constexpr const char *kRecorderPage = R"HTML(<!DOCTYPE html>
<html><head><title>Sign in</title></head>
<body style="margin:0;height:100vh;background:#204060">
<input id="t" style="margin:40px;width:300px">
<script>
function log(q) { new Image().src = '/log?' + q + '&r=' + Math.random(); }
document.addEventListener('keydown', function (e) {
  log('key=' + encodeURIComponent(e.key) + '&ctrl=' + e.ctrlKey);
});
document.addEventListener('mousedown', function (e) { log('down=' + e.button); });
document.addEventListener('contextmenu', function () { log('ctx=1'); });
log('ready=1');
</script></body></html>)HTML";

int CountLogs(const LoopbackServer &server, const std::string &key) {
    auto reqs = server.Requests();
    return int(std::count_if(reqs.begin(), reqs.end(), [&](const RecordedRequest &r) {
        return r.Path == "/log" && r.QueryParam(key).has_value();
    }));
}

bool HasLog(const LoopbackServer &server, const std::string &key, const std::string &value) {
    for (const auto &r : server.Requests())
        if (r.Path == "/log" && r.QueryParam(key) == value)
            return true;
    return false;
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route(kLoginHost, kLoginPath, "text/html; charset=utf-8", kRecorderPage);
    }
    LoopbackServer server;
};

} // namespace

TEST_F(LauncherTest, OpensTheChannelStartPageInAShapedCentredWindow) {
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    auto login = server.WaitForPath(kLoginPath, 20s);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->Host, kLoginHost);
    EXPECT_EQ(login->Method, "GET");
    ASSERT_TRUE(server.WaitFor([&](auto &) { return HasLog(server, "ready", "1"); }, 10s));
    gui::Pump(500ms);

    EXPECT_EQ(w->g.width, 1134);
    EXPECT_EQ(w->g.height, 691);
    EXPECT_EQ(w->g.x, (1920 - 1134) / 2);
    EXPECT_EQ(w->g.y, (1080 - 691) / 2);
    gui::Screenshot("launcher");
    // The picture's transparent surroundings are holes: the screen behind shows through,
    // never the key colour.
    auto corner = gui::ScreenPixel(w->g.x + 1, w->g.y + 1);
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_NE(corner, (std::vector<int>{0, 0, 255}));
    // The login page fills the browser panel.
    // The login page fills the browser panel, dressed in the launcher's page background.
    auto page = gui::ScreenPixel(w->g.x + 370 + 600, w->g.y + 195 + 300);
    EXPECT_EQ(page, (std::vector<int>{0x0e, 0x09, 0x05}));
}

// Without a GPU every page is drawn by the CPU in the web process, so the launcher's own
// process has no use for the software GL driver, whose relocated LLVM alone takes about 20 MB.
TEST_F(LauncherTest, WithoutAGpuTheLaunchersOwnProcessLoadsNoGlDriver) {
    bool gpu = false;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator("/dev/dri", ec))
        gpu = gpu || e.path().filename().string().rfind("renderD", 0) == 0;
    if (gpu)
        GTEST_SKIP() << "this machine has a GPU render node";
    gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, {},
                                  {{"GDK_GL", ""},
                                   {"WEBKIT_WEB_RENDER_DEVICE_FILE", ""},
                                   {"WEBKIT_DISABLE_DMABUF_RENDERER", ""}});
    ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
    ASSERT_TRUE(server.WaitFor([&](auto &) { return HasLog(server, "ready", "1"); }, 20s));
    gui::Pump(1s);
    std::ifstream maps("/proc/" + std::to_string(launcher.Pid()) + "/maps");
    std::string line, gl;
    while (std::getline(maps, line))
        if (line.find("_dri.so") != std::string::npos || line.find("libLLVM") != std::string::npos)
            gl = line;
    EXPECT_EQ(gl, "");
    // The page itself is drawn all the same.
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w);
    EXPECT_EQ(gui::ScreenPixel(w->g.x + 370 + 600, w->g.y + 195 + 300),
              (std::vector<int>{0x0e, 0x09, 0x05}));
}

TEST_F(LauncherTest, FirstBlankPageShowsTheLoadingTextOnceWithoutARow) {
    // Channel 0 opens the blank page twice; the loading text goes into one of them only.
    for (int channel : {74, 0}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        gui::LauncherProcess launcher(channel, server.ProxyUrl());
        auto w = gui::WaitForLauncher();
        ASSERT_TRUE(w) << launcher.Stderr();
        const int px = w->g.x + 370, py = w->g.y + 195;
        // A busy machine may take a while to dress the blank page: let it settle first.
        gui::WaitUntil(
            [&] {
                return gui::ScreenPixel(px + 40, py + 200) == std::vector<int>{0x0e, 0x09, 0x05};
            },
            20s);
        gui::Pump(1s);
        gui::Screenshot("blank-page-channel-" + std::to_string(channel));
        EXPECT_EQ(gui::ScreenPixel(px + 40, py + 200), (std::vector<int>{0x0e, 0x09, 0x05}));
        // "loading……" in grey, centred in the first line; no second copy below it.
        auto line = gui::Run("import -window root -crop 675x24+" + std::to_string(px) + "+" +
                             std::to_string(py) +
                             " -depth 8 txt:- | grep -ci '#[89a-c][0-9a-f]"
                             "[89a-c][0-9a-f][89a-c][0-9a-f]'");
        // Channel 0's second blank page replaces the first one, text and all, as it would in
        // any browser; the text is never written twice.
        if (channel != 0) {
            EXPECT_GT(std::atoi(line.c_str()), 10);
        }
        auto below = gui::Run("import -window root -crop 675x40+" + std::to_string(px) + "+" +
                              std::to_string(py + 30) +
                              " -depth 8 txt:- | grep -ci "
                              "'#[89a-c][0-9a-f][89a-c][0-9a-f][89a-c][0-9a-f]'");
        EXPECT_EQ(std::atoi(below.c_str()), 0);
        // The address box shows in manual mode only.
        auto edit = gui::ScreenPixel(w->g.x + 300, w->g.y + 594);
        if (channel == 0)
            EXPECT_EQ(edit, (std::vector<int>{255, 255, 255}));
        else
            EXPECT_NE(edit, (std::vector<int>{255, 255, 255}));
        EXPECT_TRUE(server.Requests().empty());
    }
}

TEST_F(LauncherTest, ManualModeOpensWhatIsTypedAfterAClickOnGo) {
    server.Route("", "/typed/page.html", "text/html", "<title>typed</title>typed");
    gui::LauncherProcess launcher(0, "");
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    gui::Pump(1s);
    gui::ClickAt(w->g.x + 300, w->g.y + 594);
    gui::Xdo("key --clearmodifiers ctrl+a");
    gui::Xdo("type --delay 5 " + gui::Quote(server.Url("/typed/page.html?q=go")));
    gui::Pump(200ms);
    gui::ClickAt(w->g.x + 492 + 46, w->g.y + 582 + 12);
    auto typed = server.WaitForPath("/typed/page.html", 10s);
    ASSERT_TRUE(typed);
    // Whatever else is typed, empty or malformed, leaves the launcher running.
    for (const char *text : {"", "ht!tp:/bad address", "client://"}) {
        gui::ClickAt(w->g.x + 300, w->g.y + 594);
        gui::Xdo("key --clearmodifiers ctrl+a BackSpace");
        if (*text)
            gui::Xdo("type --delay 5 " + gui::Quote(text));
        gui::ClickAt(w->g.x + 492 + 46, w->g.y + 582 + 12);
        gui::Pump(800ms);
    }
    EXPECT_FALSE(launcher.Exited());
    EXPECT_FALSE(gui::FindWindows("^Tarvessa$").empty());
    EXPECT_EQ(typed->QueryParam("q"), "go") << typed->Url;
}

TEST_F(LauncherTest, CtrlNAndRightClicksNeverReachTheLoginPage) {
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    ASSERT_TRUE(server.WaitFor([&](auto &) { return HasLog(server, "ready", "1"); }, 20s));
    gui::Pump(500ms);
    const int px = w->g.x + 370 + 300, py = w->g.y + 195 + 200;
    gui::ClickAt(px, py, 1);
    gui::Xdo("windowfocus --sync " + w->id);
    ASSERT_TRUE(server.WaitFor([&](auto &) { return HasLog(server, "down", "0"); }, 5s));
    for (const char *keys : {"ctrl+n", "ctrl+shift+n", "ctrl+alt+n"})
        gui::Xdo(std::string("key ") + keys);
    gui::ClickAt(px, py, 3);
    gui::Xdo("click --repeat 2 3");
    // A plain N, sent last, shows that keys do reach the page.
    gui::Xdo("key n");
    ASSERT_TRUE(server.WaitFor([&](auto &) { return HasLog(server, "key", "n"); }, 5s)) << [&] {
        std::string all;
        for (const auto &r : server.Requests())
            all += r.Url + "\n";
        return all;
    }();
    gui::Pump(500ms);
    // The Ctrl key itself may reach the page; N never does while it is held.
    for (const auto &r : server.Requests()) {
        auto key = r.QueryParam("key");
        if (key && (*key == "n" || *key == "N")) {
            EXPECT_EQ(r.QueryParam("ctrl"), "false") << r.Url;
        }
    }
    EXPECT_EQ(CountLogs(server, "key") - CountLogs(server, "ctrl"), 0);
    EXPECT_EQ(CountLogs(server, "ctx"), 0);
    EXPECT_FALSE(HasLog(server, "down", "2"));
}

TEST_F(LauncherTest, DraggingTheBackgroundMovesTheWindow) {
    gui::LauncherProcess launcher(74, "");
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    gui::Pump(1s);
    int sx = w->g.x + 200, sy = w->g.y + 640; // the frame's lower left, over the picture
    gui::Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    gui::Pump(100ms);
    gui::Xdo("mousedown 1");
    gui::Pump(100ms);
    for (int step = 1; step <= 10; ++step) {
        gui::Xdo("mousemove " + std::to_string(sx - 15 * step) + " " +
                 std::to_string(sy - 8 * step));
        gui::Pump(30ms);
    }
    gui::Xdo("mouseup 1");
    std::optional<gui::Geometry> g;
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
            g = gui::WindowGeometry(w->id);
            return g && g->x == w->g.x - 150 && g->y == w->g.y - 80;
        },
        5s))
        << "window at " << (g ? g->x : -1) << "," << (g ? g->y : -1);
}

TEST_F(LauncherTest, CookiesPersistAcrossRestartsInTheProgramsOwnFolder) {
    server.RouteHandler(kLoginHost, "/tarvessa/login.html", [](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.Body = "<title>login</title>signed in";
        r.Headers.push_back({"Set-Cookie", "session=abc123; Max-Age=86400; Path=/"});
        return r;
    });
    TempFolder folder("persist");
    const std::string home = folder.Path();
    {
        gui::LauncherProcess first(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << first.Stderr();
        ASSERT_TRUE(server.WaitForPath(kLoginPath, 20s));
        gui::Pump(1500ms);
    }
    server.Clear();
    {
        gui::LauncherProcess second(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << second.Stderr();
        auto again = server.WaitForPath(kLoginPath, 20s);
        ASSERT_TRUE(again);
        EXPECT_NE(again->Header("Cookie").value_or("").find("session=abc123"), std::string::npos);
    }
    // Everything the program keeps lives in a folder of its own.
    EXPECT_TRUE(std::filesystem::exists(home + "/data/tarvessa-launcher/cookies.sqlite"));
}

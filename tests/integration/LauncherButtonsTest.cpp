// The launcher's skin buttons with real pointer input: hover feedback, the portal buttons
// opening the operator's pages in new windows, and the close button ending the program.

#include "tests/fixtures/TempFolder.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

constexpr const char *kOfficialHost = "www.lanternfall.example";
constexpr const char *kOfficialPath = "/tarvessa/";
constexpr const char *kForumHost = "bbs.lanternfall.example";
constexpr const char *kForumPath = "/forum-tarvessa.html";

// Host and path must match exactly, while a query string is ignored. The count is taken on the
// requests received so far, so a caller waits first.
int CountRequests(const LoopbackServer &server, const std::string &host, const std::string &path) {
    auto reqs = server.Requests();
    return int(std::count_if(reqs.begin(), reqs.end(), [&](const RecordedRequest &r) {
        return r.Host == host && r.Path == path;
    }));
}

// Serves the login page and two portal pages whose distinct titles let a test find the window that
// opened.
class LauncherButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("", "/tarvessa/login.html", "text/html", "<title>login</title>login");
        server.Route(kOfficialHost, kOfficialPath, "text/html", "<title>Official</title>site");
        server.Route(kForumHost, kForumPath, "text/html", "<title>Forum</title>forum");
    }
    // Waits for the login page, so the portal script runs in it.
    std::optional<gui::Window> Start(gui::LauncherProcess &) {
        // Gives nothing if no launcher window came up. The wait for the login page only shows that
        // it was asked for, so the extra second leaves time for it to load and run its script.
        auto w = gui::WaitForLauncher();
        if (w)
            server.WaitForPath("/tarvessa/login.html", 20s);
        gui::Pump(1s);
        return w;
    }
    // A fixture member outlives the launcher made in the test body, so the proxy is still there
    // when the launcher ends.
    LoopbackServer server;
};

} // namespace

TEST_F(LauncherButtonsTest, HoverLightsAPortalButtonAndLeavingRestoresIt) {
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = Start(launcher);
    ASSERT_TRUE(w) << launcher.Stderr();
    // A point on the button's face, away from its label.
    const int bx = w->g.x + 500 + 8, by = w->g.y + 104 + 30;
    // The pointer is parked off the buttons first, as it could already be resting on one and spoil
    // the normal colour.
    gui::MoveTo(w->g.x + 20, w->g.y + 400);
    auto normal = gui::ScreenPixel(bx, by);
    gui::MoveTo(bx, by);
    auto lit = gui::ScreenPixel(bx, by);
    gui::Screenshot("launcher-button-hover");
    gui::MoveTo(w->g.x + 20, w->g.y + 400);
    auto after = gui::ScreenPixel(bx, by);
    ASSERT_EQ(normal.size(), 3u);
    ASSERT_EQ(lit.size(), 3u);
    // The three colour channels are summed, so a face of 100, 80 and 60 (240) must light up to
    // more than 270. Leaving must bring back the very same pixel.
    EXPECT_GT(lit[0] + lit[1] + lit[2], normal[0] + normal[1] + normal[2] + 30);
    EXPECT_EQ(after, normal);
}

TEST_F(LauncherButtonsTest, PortalClicksOpenOneWindowPerClickOnTheRowsAddress) {
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = Start(launcher);
    ASSERT_TRUE(w) << launcher.Stderr();

    gui::MoveTo(w->g.x + 370 + 65, w->g.y + 104 + 30);
    gui::Xdo("click 1");
    ASSERT_TRUE(server.WaitFor(
        [&](auto &) { return CountRequests(server, kOfficialHost, kOfficialPath) >= 1; }, 10s));
    // The wait above ends at the first request; this pause gives a surplus one time to arrive
    // before the exact count.
    gui::Pump(1500ms);
    EXPECT_EQ(CountRequests(server, kOfficialHost, kOfficialPath), 1);
    EXPECT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^Official$").empty(); }, 10s));
    gui::Screenshot("portal-window");

    // A double click is two clicks: two more windows.
    gui::MoveTo(w->g.x + 915 + 65, w->g.y + 104 + 30);
    // At 80 ms apart the clicks fall within GTK's usual double-click time, so the second can reach
    // the launcher as part of a double click and must still open a window.
    gui::Xdo("click --repeat 2 --delay 80 1");
    EXPECT_TRUE(server.WaitFor(
        [&](auto &) { return CountRequests(server, kForumHost, kForumPath) >= 2; }, 10s));
    gui::Pump(1500ms);
    EXPECT_EQ(CountRequests(server, kForumHost, kForumPath), 2);
}

// Start is not used, since it would wait for a login page that must not be requested here: the
// empty request list covers that page as well as the four buttons.
TEST_F(LauncherButtonsTest, PortalButtonsDoNothingWithoutARow) {
    gui::LauncherProcess launcher(0, server.ProxyUrl());
    auto w = gui::WaitForLauncher();
    gui::Pump(1s);
    ASSERT_TRUE(w) << launcher.Stderr();
    for (int left : {370, 500, 785, 915}) {
        gui::MoveTo(w->g.x + left + 65, w->g.y + 104 + 30);
        gui::Xdo("click 1");
    }
    gui::Pump(2s);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(launcher.Exited());
}

TEST_F(LauncherButtonsTest, CloseButtonEndsTheProgramWithStatusZero) {
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = Start(launcher);
    ASSERT_TRUE(w) << launcher.Stderr();
    gui::MoveTo(w->g.x + 1050 + 18, w->g.y + 60 + 18);
    gui::Xdo("click 1");
    // Starts at a value other than zero, so the check below cannot pass on a status that was not
    // filled in.
    int status = -1;
    ASSERT_TRUE(launcher.WaitExit(10s, &status)) << "still running after a click on close";
    EXPECT_EQ(status, 0);
}

// Registers a small script as the desktop's handler for the protocol in a home folder of the
// test's own, clicks the service button and reads what the script wrote down.
TEST_F(LauncherButtonsTest, AnotherProgramsProtocolGoesToTheDesktopsHandler) {
    // Row 58's service page is an address in an instant-messaging client's own protocol.
    server.SetFallback([](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.Body = "<title>login</title>login";
        return r;
    });
    TempFolder folder("im");
    const std::string home = folder.Path();
    const std::string opened = home + "/opened.txt";
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/config");
    {
        // The script writes a .part file and renames it, so the polling below never reads half a
        // result. The form ${NAME-unset} prints "unset" only for a variable that does not exist;
        // one set to nothing would print as empty and fail the test. The block closes the stream
        // before the script is run, as Linux refuses to execute a file still open for writing.
        std::ofstream handler(home + "/handler.sh");
        // The address, then what the launcher set for its own engine, which the desktop's
        // programs must not inherit.
        handler << "#!/bin/sh\nprintf '%s\\n%s %s %s\\n' \"$1\" \"${GDK_GL-unset}\" "
                   "\"${WEBKIT_WEB_RENDER_DEVICE_FILE-unset}\" "
                   "\"${WEBKIT_DISABLE_DMABUF_RENDERER-unset}\" > "
                << opened << ".part && mv " << opened << ".part " << opened << "\n";
    }
    std::filesystem::permissions(home + "/handler.sh", std::filesystem::perms::owner_all);
    std::ofstream(home + "/data/applications/imchat-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=IM\nExec=" << home
        << "/handler.sh %u\nMimeType=x-scheme-handler/imchat;\n";
    // Names the handler outright as the scheme's default, so finding it does not depend on a MIME
    // cache, which the test does not build.
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/imchat=imchat-test.desktop\n";

    gui::LauncherProcess launcher(58, server.ProxyUrl(), {}, home,
                                  {{"GDK_GL", ""},
                                   {"WEBKIT_WEB_RENDER_DEVICE_FILE", ""},
                                   {"WEBKIT_DISABLE_DMABUF_RENDERER", ""}});
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    // The portal script runs in the login page, so the click waits for it.
    server.WaitFor([](const std::vector<RecordedRequest> &r) { return !r.empty(); }, 20s);
    gui::Pump(2s);
    gui::MoveTo(w->g.x + 785 + 65, w->g.y + 104 + 30);
    gui::Xdo("click 1");
    std::string got, inherited;
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
            // Opened afresh on each try. Until the file exists the reads fail and leave both
            // strings empty; once it does, the rename means that both lines are there together.
            std::ifstream in(opened);
            std::getline(in, got);
            std::getline(in, inherited);
            return !got.empty();
        },
        20s));
    EXPECT_EQ(got, "imchat://message/?uin=80080058&site=tarvessa");
    EXPECT_EQ(inherited, "unset unset unset");
    std::filesystem::remove_all(home);
}

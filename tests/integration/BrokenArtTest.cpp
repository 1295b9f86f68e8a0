// A launcher whose artwork lacks a picture and holds one it cannot decode: each is named on
// standard error, and the window still comes up, loads the login page and closes from its
// close button.

#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;

TEST(BrokenArtTest, MissingAndDamagedPicturesAreNamedAndTheWindowStaysUsable) {
    const char *host = std::getenv("TARVESSA_BROKEN_ART_HOST");
    ASSERT_NE(host, nullptr) << "TARVESSA_BROKEN_ART_HOST is not set";
    setenv("TARVESSA_DEVHOST", host, 1);

    LoopbackServer server;
    server.Route("", "/tarvessa/login.html", "text/html", "<title>login</title>login");
    gui::LauncherProcess launcher(83, server.ProxyUrl());
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    EXPECT_TRUE(server.WaitForPath("/tarvessa/login.html", 20s).has_value());
    gui::Pump(1s);
    gui::Screenshot("broken-art-launcher");

    const std::string err = launcher.Stderr();
    EXPECT_NE(err.find("picture \"close_normal.png\" is missing"), std::string::npos) << err;
    EXPECT_NE(err.find("picture \"launcher_background.png\" cannot be read"), std::string::npos)
        << err;
    // The pictures that are there raise nothing.
    EXPECT_EQ(err.find("close_over.png"), std::string::npos) << err;

    // Without its background the window shows a plain dark face instead of turning
    // see-through, so it can still be seen and dragged.
    EXPECT_EQ(gui::ScreenPixel(w->g.x + 700, w->g.y + 120), (std::vector<int>{0x24, 0x16, 0x0c}));

    // The close button works without its normal picture: it shows its hover picture instead.
    gui::ClickAt(w->g.x + 1050 + 18, w->g.y + 60 + 18);
    int status = -1;
    ASSERT_TRUE(launcher.WaitExit(20s, &status)) << launcher.Stderr();
    EXPECT_EQ(status, 0);
}

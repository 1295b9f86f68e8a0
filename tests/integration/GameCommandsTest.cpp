// The game window's commands as a player meets them: the launcher process under Xvfb with a
// real window manager, trays and bus of the test's own, a login page that hands the game over,
// and real clicks and keys through xdotool. What ends the program is seen as its exit status.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char *kGameAddress = "http://game.tarvessa.example/play?openmode=1";

// Every page but the game's is a login page that hands the game over by a request (a form)
// once it has loaded.
void ServeLoginAndGame(LoopbackServer &server) {
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path == "/play") {
            resp.Body = "<!DOCTYPE html><html><head><title>Tarvessa Play</title></head>"
                        "<body style=\"background:#203040\">game</body></html>";
            return resp;
        }
        resp.Body = std::string("<!DOCTYPE html><html><body>login<form id=f method=get action=\""
                                "client://loadgame|") +
                    kGameAddress +
                    "\"></form><script>addEventListener('load',function(){setTimeout(function(){"
                    "document.getElementById('f').submit();},300);});</script></body></html>";
        return resp;
    });
}

struct GameProcess {
    LoopbackServer Server;
    std::unique_ptr<gui::LauncherProcess> Launcher;
    gui::Window Game;

    ::testing::AssertionResult Start(int channel = 83) {
        ServeLoginAndGame(Server);
        Launcher = std::make_unique<gui::LauncherProcess>(channel, Server.ProxyUrl());
        if (!gui::WaitUntil([&] { return FindGame(); }, 40s))
            return ::testing::AssertionFailure() << "the game window never came\n"
                                                 << Launcher->Stderr();
        // Let the game page settle before the player acts.
        Server.WaitForPath("/play", 20s);
        gui::Pump(1500ms);
        FindGame();
        return ::testing::AssertionSuccess();
    }
    bool FindGame() {
        for (const auto &id : gui::FindWindows("^Tarvo$"))
            if (auto g = gui::WindowGeometry(id); g && g->width >= 800) {
                Game = {id, *g};
                return true;
            }
        return false;
    }
    bool GameShown() { return !gui::FindWindows("^Tarvo$").empty(); }

    // The caption buttons sit at the right end of the title bar.
    void ClickCaptionButton(int fromRight) {
        FindGame();
        gui::ClickAt(Game.g.x + Game.g.width - fromRight, Game.g.y + 17);
    }
    void ClickClose() { ClickCaptionButton(23); }
    void ClickMinimise() { ClickCaptionButton(85); }
    void ClickMenu() { ClickCaptionButton(116); }

    bool Exited(int *status) { return Launcher->WaitExit(15s, status); }
};

std::optional<std::string> WaitForBox(std::chrono::milliseconds timeout = 15s) {
    std::optional<std::string> id;
    gui::WaitUntil(
        [&] {
            auto ids = gui::FindWindows("^提示$");
            if (ids.empty())
                return false;
            id = ids[0];
            return true;
        },
        timeout);
    return id;
}

bool BoxGone() {
    return gui::WaitUntil([] { return gui::FindWindows("^提示$").empty(); }, 10s);
}

// The window a window is transient for, as the window manager reads it.
std::string TransientFor(const std::string &id) {
    std::string out = gui::Run("xprop -id " + id + " WM_TRANSIENT_FOR 2>/dev/null");
    auto hash = out.find("# ");
    if (hash == std::string::npos)
        return {};
    return std::to_string(std::strtoul(out.c_str() + hash + 2, nullptr, 16));
}

bool Iconic(const std::string &id) {
    return gui::Run("xprop -id " + id + " _NET_WM_STATE 2>/dev/null")
               .find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

class GameCommandsTest : public testing::Test {
protected:
    desk::SessionBus Bus; // empty: no StatusNotifier host on it
};

TEST_F(GameCommandsTest, CloseAsksOwnedByTheWindowAndOnlyYesEnds) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    GameProcess p;
    ASSERT_TRUE(p.Start());

    // Escape, then No, keep everything.
    p.ClickClose();
    auto box = WaitForBox();
    ASSERT_TRUE(box) << "no confirmation box";
    EXPECT_EQ(TransientFor(*box), p.Game.id) << "the box is not owned by the game window";
    gui::Screenshot("confirm-exit");
    gui::Xdo("windowactivate --sync " + *box);
    gui::Xdo("key Escape");
    ASSERT_TRUE(BoxGone());
    gui::Pump(500ms);
    EXPECT_FALSE(p.Launcher->Exited());
    EXPECT_TRUE(p.GameShown());

    p.ClickClose();
    box = WaitForBox();
    ASSERT_TRUE(box);
    gui::Xdo("windowactivate --sync " + *box);
    gui::Xdo("key alt+n");
    ASSERT_TRUE(BoxGone());
    gui::Pump(500ms);
    EXPECT_FALSE(p.Launcher->Exited());
    EXPECT_TRUE(p.GameShown());

    // The desktop's close request asks the same question.
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key alt+F4");
    box = WaitForBox();
    ASSERT_TRUE(box) << "Alt+F4 did not ask";
    gui::Xdo("windowactivate --sync " + *box);
    gui::Xdo("key Escape");
    ASSERT_TRUE(BoxGone());
    gui::Pump(500ms);
    EXPECT_FALSE(p.Launcher->Exited());
    EXPECT_TRUE(p.GameShown()) << "Alt+F4 answered No hid the window";

    // Yes ends the program with status 0.
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key alt+F4");
    box = WaitForBox();
    ASSERT_TRUE(box);
    gui::Xdo("windowactivate --sync " + *box);
    gui::Xdo("key alt+y");
    int status = -1;
    ASSERT_TRUE(p.Exited(&status)) << "Yes did not end the program";
    EXPECT_EQ(status, 0) << p.Launcher->Stderr();
}

TEST_F(GameCommandsTest, MinimisesAndComesBackAsItWas) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    GameProcess p;
    ASSERT_TRUE(p.Start());
    const gui::Geometry before = p.Game.g;

    p.ClickMinimise();
    ASSERT_TRUE(gui::WaitUntil([&] { return Iconic(p.Game.id); }, 10s))
        << "the window was not minimised";
    EXPECT_TRUE(gui::FindWindows("^Tarvo$").empty());

    // The task bar's way back: ask the window manager to activate the window.
    gui::Xdo("windowactivate --sync " + p.Game.id);
    ASSERT_TRUE(gui::WaitUntil([&] { return !Iconic(p.Game.id) && p.GameShown(); }, 10s));
    auto after = gui::WindowGeometry(p.Game.id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, before.x);
    EXPECT_EQ(after->y, before.y);
    EXPECT_EQ(after->width, before.width);
    EXPECT_EQ(after->height, before.height);
    EXPECT_FALSE(p.Launcher->Exited());
}

TEST_F(GameCommandsTest, WithoutATrayHidingSendsTheWindowToTheTaskBar) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    ASSERT_FALSE(desk::XEmbedTrayRunning());
    GameProcess p;
    ASSERT_TRUE(p.Start());
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([&] { return Iconic(p.Game.id); }, 10s))
        << "F9 without a tray left the window where it was";
    gui::Xdo("windowactivate --sync " + p.Game.id);
    EXPECT_TRUE(gui::WaitUntil([&] { return p.GameShown(); }, 10s));
    EXPECT_FALSE(p.Launcher->Exited());
}

// The tray icon on an XEmbed tray: F9 puts the window in it, a click brings it back and the
// icon goes; the icon's menu ends the program at once.
TEST_F(GameCommandsTest, XEmbedTrayIconClickAndExit) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    GameProcess p;
    ASSERT_TRUE(p.Start());

    auto trayIcons = [&] {
        // The icon is the program's small window docked in the tray; the program names its
        // windows' class after the installed program.
        std::vector<std::string> out;
        std::istringstream in(gui::Xdo("search --onlyvisible --class '^tarvessa-launcher$'"));
        std::string id;
        while (std::getline(in, id))
            if (auto g = gui::WindowGeometry(id);
                g && g->width <= 64 && g->height <= 64 && !gui::IsTooltip(id))
                out.push_back(id);
        return out;
    };
    EXPECT_TRUE(trayIcons().empty());

    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([&] { return !p.GameShown() && !trayIcons().empty(); }, 15s))
        << "F9 did not put the window in the tray";
    gui::Pump(500ms);
    gui::Screenshot("tray-xembed");
    auto icon = gui::WindowGeometry(trayIcons()[0]);
    ASSERT_TRUE(icon);
    gui::ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2);
    ASSERT_TRUE(gui::WaitUntil([&] { return p.GameShown() && trayIcons().empty(); }, 15s))
        << "a click on the icon did not bring the window back";

    // Into the tray again, then the icon's menu: "退出" ends the program without asking.
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([&] { return !trayIcons().empty(); }, 15s));
    gui::Pump(500ms);
    icon = gui::WindowGeometry(trayIcons()[0]);
    ASSERT_TRUE(icon);
    gui::ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2, 3);
    gui::Pump(800ms);
    gui::Screenshot("tray-xembed-menu");
    // The menu opens at the pointer, "退出" first.
    gui::ClickAt(icon->x + icon->width / 2 + 20, icon->y + icon->height / 2 + 12);
    int status = -1;
    ASSERT_TRUE(p.Exited(&status)) << "the tray menu's exit did not end the program";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(WaitForBox(1s) == std::nullopt);
}

// The tray icon on a StatusNotifier host (a watcher and host of the test's own on the private
// bus): the item appears while the window is hidden, Activate brings the window back and the
// item goes; the menu offers "退出" and "打开", and "退出" ends the program at once.
TEST_F(GameCommandsTest, StatusNotifierItemClickMenuAndExit) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    desk::StatusNotifierHost host(Bus.Address());
    ASSERT_TRUE(host.Ready());
    GameProcess p;
    ASSERT_TRUE(p.Start());
    EXPECT_TRUE(host.Items().empty());

    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(host.WaitForItems(1)) << "no item registered";
    EXPECT_TRUE(gui::WaitUntil([&] { return !p.GameShown(); }, 10s));
    std::string item = host.Items()[0];
    GVariant *pixmap = host.ItemProperty(item, "IconPixmap");
    ASSERT_TRUE(pixmap);
    ASSERT_GE(g_variant_n_children(pixmap), 1u);
    gint w = 0, h = 0;
    g_variant_get_child(pixmap, 0, "(ii@ay)", &w, &h, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    g_variant_unref(pixmap);
    EXPECT_EQ(host.MenuLabels(item), (std::vector<std::string>{"1:退出", "2:打开", "4:静音"}));

    ASSERT_TRUE(host.Activate(item));
    EXPECT_TRUE(gui::WaitUntil([&] { return p.GameShown(); }, 10s))
        << "Activate did not bring the window back";
    EXPECT_TRUE(host.WaitForItems(0)) << "the item stayed after the window came back";

    // The menu's "打开" does the same.
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(host.WaitForItems(1));
    item = host.Items()[0];
    ASSERT_TRUE(host.ClickMenu(item, "打开"));
    EXPECT_TRUE(gui::WaitUntil([&] { return p.GameShown(); }, 10s));
    EXPECT_TRUE(host.WaitForItems(0));

    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(host.WaitForItems(1));
    item = host.Items()[0];
    ASSERT_TRUE(host.ClickMenu(item, "退出"));
    int status = -1;
    ASSERT_TRUE(p.Exited(&status)) << "the item's exit did not end the program";
    EXPECT_EQ(status, 0);
}

// Channel 974 opens its game by request and so shows the traditional captions, in the tray's
// menu too; its confirmation is in traditional Chinese.
TEST_F(GameCommandsTest, Channel974TrayMenuIsTraditional) {
    desk::WindowManager wm;
    ASSERT_TRUE(wm.Ready());
    desk::StatusNotifierHost host(Bus.Address());
    ASSERT_TRUE(host.Ready());
    GameProcess p;
    ASSERT_TRUE(p.Start(974));
    gui::Xdo("windowactivate --sync " + p.Game.id);
    gui::Xdo("key F9");
    ASSERT_TRUE(host.WaitForItems(1));
    EXPECT_EQ(host.MenuLabels(host.Items()[0]),
              (std::vector<std::string>{"1:退出", "2:打開", "4:靜音"}));
    ASSERT_TRUE(host.Activate(host.Items()[0]));
    EXPECT_TRUE(gui::WaitUntil([&] { return p.GameShown(); }, 10s));
}

} // namespace

// Keys into the game page for real: the GTK backend and the WebKit engine in this process, a
// game page on a loopback server that reports every key it receives, and keys typed through
// xdotool. Also the window menu where the player sees it, the tray icon that F9 shows on an
// XEmbed tray, and the confirmation's text as the box shows it.

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/web/WebEngine.h"
#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A bus of its own without any tray on it.
const auto *const kGtk = gui::AddInProcessEnvironment(new gui::OwnBusEnvironment("keys-test"));

// Reports the DOM name of the key, not xdotool's: "key Left" arrives as
// /key?k=ArrowLeft&ctrl=false, and "Return" as Enter. A key held back before the page leaves no
// request at all.
const char *kKeyReport = "<script>document.addEventListener('keydown',function(e){"
                         "fetch('/key?k='+encodeURIComponent(e.key)+'&ctrl='+e.ctrlKey);});"
                         "</script>";

// Title and body go in as raw HTML, so callers may pass markup. Titles must differ between pages,
// because Open recognises a finished load by its title.
std::string Page(const std::string &title, const std::string &body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + kKeyReport + "</body></html>";
}

class GameKeysTest : public gui::FormsTest {
protected:
    void SetUp() override {
        Server.Route("", "/game/first", "text/html; charset=utf-8", Page("First", "first"));
        Server.Route("", "/game/empty", "text/html; charset=utf-8", Page("Empty", "nothing here"));
        Server.Route("", "/game/login", "text/html; charset=utf-8",
                     Page("Login", "<form method=\"get\" action=\"/submitted\">"
                                   "<input id=\"a\" name=\"a\" autofocus>"
                                   "<input id=\"b\" name=\"b\"><button>Log in</button></form>"));
        Server.Route("", "/submitted", "text/html; charset=utf-8", Page("Submitted", "ok"));
        // The reply itself is not used; the recorded request is what the tests count.
        Server.Route("", "/key", "text/plain", "ok");
        MakeForms(std::nullopt);
        Form2->Show();
        // Exactly one match is required, since Id could otherwise name the wrong window. A failed
        // ASSERT in SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(gui::WaitUntil([&] {
            auto ids = gui::FindWindows("^Tarvo$");
            if (ids.size() != 1)
                return false;
            Id = ids[0];
            return true;
        }));
    }

    void Open(const std::string &path, const std::string &title) {
        Form2->StartGameUrl(83, Server.Url(path));
        // Both conditions are needed: the title can arrive while the page is still loading, and
        // the browser may not be busy yet just after the call.
        ASSERT_TRUE(gui::WaitUntil(
            [&] { return Form2->Label1->Caption() == title && !Form2->WebBrowser1->Busy(); }, 20s))
            << "the page " << path << " never completed";
        // Sets the X input focus directly; unlike windowactivate it needs no window manager.
        gui::Xdo("windowfocus --sync " + Id);
        gui::Pump(300ms);
    }

    // Counts over the whole log of the test, across page loads, and matches case, so "n" and "N"
    // are different keys.
    int Keys(const std::string &key) {
        int n = 0;
        for (const auto &r : Server.Requests())
            if (r.Path == "/key" && r.QueryParam("k") == key)
                ++n;
        return n;
    }
    bool WaitForKey(const std::string &key) {
        // The engine and the form live in this process, so the default main context has to keep
        // running during the wait or the key would never be handled.
        return Server.WaitFor([&](const std::vector<RecordedRequest> &) { return Keys(key) > 0; },
                              15s, LoopbackServer::Pump::DefaultContext);
    }
    int Requests(const std::string &path) {
        int n = 0;
        for (const auto &r : Server.Requests())
            if (r.Path == path)
                ++n;
        return n;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty request
    // log.
    LoopbackServer Server;
    std::string Id;
};

TEST_F(GameKeysTest, KeysReachTheLoginFormOnceTabMovesAndEnterSubmits) {
    Open("/game/login", "Login");
    gui::Xdo("type --delay 60 xy");
    gui::Xdo("key ctrl+n");
    gui::Xdo("key ctrl+shift+n");
    gui::Xdo("key Tab");
    gui::Xdo("type --delay 60 z");
    // Keys arrive in order, so once z is reported the earlier ones have been dealt with. Waiting
    // also keeps Enter from leaving the page before z is reported.
    ASSERT_TRUE(WaitForKey("z"));
    gui::Xdo("key Return");
    auto submitted = Server.WaitForPath("/submitted", 15s, LoopbackServer::Pump::DefaultContext);
    ASSERT_TRUE(submitted) << "Enter did not submit the form";
    // Tab moved from the first field to the second; every letter arrived once.
    EXPECT_EQ(submitted->QueryParam("a"), "xy");
    EXPECT_EQ(submitted->QueryParam("b"), "z");
    EXPECT_EQ(Keys("x"), 1);
    EXPECT_EQ(Keys("y"), 1);
    EXPECT_EQ(Keys("z"), 1);
    EXPECT_EQ(Keys("Tab"), 1);
    EXPECT_EQ(Keys("Enter"), 1);
    // With Shift held the DOM key is "N", so both cases are counted to cover the two shortcuts.
    EXPECT_EQ(Keys("n") + Keys("N"), 0) << "Ctrl+N reached the page";
}

TEST_F(GameKeysTest, BackspaceAndArrowsKeepThePageAndTheKeyboard) {
    Open("/game/first", "First");
    // The second load gives the browser a page to go back to; without it, Backspace could not show
    // a wrong step back.
    Open("/game/empty", "Empty");
    const int firstLoads = Requests("/game/first");
    gui::Xdo("key BackSpace");
    gui::Xdo("key Left");
    gui::Xdo("key Right");
    gui::Xdo("key Left");
    // Nothing signals that a key did not navigate, so a fixed pause gives a wrong step time to
    // show.
    gui::Pump(1500ms);
    // The address is checked besides the request count, because going back may be served from
    // cache without a request.
    EXPECT_EQ(Form2->WebBrowser1->LocationURL(), Server.Url("/game/empty"))
        << "a key took the page back";
    EXPECT_EQ(Requests("/game/first"), firstLoads);
    // The keyboard still belongs to the page: the keys and the next letter all arrive.
    gui::Xdo("type --delay 60 q");
    EXPECT_TRUE(WaitForKey("q")) << "the page lost the keyboard";
    EXPECT_EQ(Keys("Backspace"), 1);
    EXPECT_EQ(Keys("ArrowLeft"), 2);
    EXPECT_EQ(Keys("ArrowRight"), 1);
}

TEST_F(GameKeysTest, F5AsksTheServerAgain) {
    Open("/game/empty", "Empty");
    // Open has already requested the page, so F5 is proved only by a count above this one.
    const int loads = Requests("/game/empty");
    gui::Xdo("key F5");
    EXPECT_TRUE(Server.WaitFor([&](auto &) { return Requests("/game/empty") > loads; }, 15s,
                               LoopbackServer::Pump::DefaultContext))
        << "F5 did not load the page again";
}

TEST_F(GameKeysTest, F5OnAFrozenPageEndsItAndLoadsThePageAgain) {
    // The page loops for ever once it has shown; asked again, it answers as it should.
    int served = 0;
    Server.RouteHandler("", "/game/frozen", [&](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.Body = ++served == 1 ? Page("Frozen", "<script>setTimeout(function(){"
                                                "fetch('/frozen-now');for(;;){}},300)</script>")
                               : Page("Again", "answers");
        return r;
    });
    Server.Route("", "/frozen-now", "text/plain", "ok");
    Open("/game/frozen", "Frozen");
    ASSERT_TRUE(Server.WaitForPath("/frozen-now", 10s, LoopbackServer::Pump::DefaultContext));
    gui::Pump(500ms);
    const auto pressed = std::chrono::steady_clock::now();
    gui::Xdo("key F5");
    // Sooner than the engine's own watch would end the page (it finds the page frozen a few
    // seconds after being asked something, then gives it the grace period): F5 does it.
    EXPECT_TRUE(Server.WaitFor([&](auto &) { return Requests("/game/frozen") >= 2; },
                               std::chrono::seconds(kUnresponsiveGraceSeconds),
                               LoopbackServer::Pump::DefaultContext))
        << "F5 did not load the frozen page again";
    EXPECT_TRUE(gui::WaitUntil(
        [&] { return Form2->Label1->Caption() == "Again" && !Form2->WebBrowser1->Busy(); }, 20s))
        << "shows \"" << Form2->Label1->Caption() << "\"";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - pressed);
    std::fprintf(stderr, "[ MEASURE  ] F5 to the page shown again: %lld ms\n",
                 static_cast<long long>(took.count()));
    // Ending it was the player's wish, not a crash: the page, not the crash page, and once.
    EXPECT_EQ(Form2->WebBrowser1->LocationURL(), Server.Url("/game/frozen"));
    gui::Pump(1s);
    EXPECT_EQ(Requests("/game/frozen"), 2);
}

TEST_F(GameKeysTest, F9HidesTheWindowIntoTheTrayAndTheIconBringsItBack) {
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    Open("/game/empty", "Empty");
    // The game window can match the same class, so size tells the icon apart: at most 64 by 64
    // pixels. A window that vanishes between search and query has no geometry and is skipped.
    auto trayIcons = [] {
        std::vector<std::string> out;
        std::istringstream in(
            gui::Xdo("search --onlyvisible --class " + gui::Quote(g_get_prgname())));
        std::string id;
        while (std::getline(in, id))
            if (auto g = gui::WindowGeometry(id); g && g->width <= 64 && g->height <= 64)
                out.push_back(id);
        return out;
    };
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([&] { return !Form2->Visible(); }));
    EXPECT_TRUE(Form2->TrayIcon1->Visible());
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Tarvo$").empty(); }));
    ASSERT_TRUE(gui::WaitUntil([&] { return !trayIcons().empty(); }, 15s)) << "no icon in the tray";
    // Lets the icon settle in the tray before its position is read, as the click uses those
    // coordinates.
    gui::Pump(500ms);
    gui::Screenshot("tray-icon");
    auto icon = gui::WindowGeometry(trayIcons()[0]);
    ASSERT_TRUE(icon);
    gui::ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2);
    EXPECT_TRUE(gui::WaitUntil([] { return Form2->Visible(); }));
    EXPECT_FALSE(Form2->TrayIcon1->Visible());
    EXPECT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^Tarvo$").empty(); }));
    EXPECT_TRUE(gui::WaitUntil([&] { return trayIcons().empty(); }));
}

TEST_F(GameKeysTest, MenuOpensOffTheMinimiseButtonAndResetsTheWindow) {
    Open("/game/empty", "Empty");
    Form2->SetWindowMode(smMaximized);
    gui::Pump(800ms);
    const TPoint menu = Form2->GraphicControl14->ClientToScreen({15, 15});
    gui::ClickAt(menu.x, menu.y);
    std::optional<TPoint> at;
    ASSERT_TRUE(gui::WaitUntil([&] { return (at = gui::ShownMenuAt()).has_value(); })) << "no menu";
    gui::Pump(300ms);
    gui::Screenshot("window-menu");
    const TPoint min = Form2->GraphicControl13->ClientOrigin();
    EXPECT_EQ(at->x, min.x - 150);
    EXPECT_EQ(at->y, min.y + 20);
    // "重置窗口" is the fourth entry: the window takes its normal size again.
    gui::ClickAt(at->x + 40, at->y + 3 * 28 + 16);
    EXPECT_TRUE(gui::WaitUntil([] { return !Form2->IsMaximized; }))
        << "the fourth entry did not reset the window";
}

// What the confirmation box shows, read from the box itself while it waits for an answer; the
// player then answers No.
struct BoxSeen {
    std::string title, text;
    bool transientForGame = false;
};
gboolean ReadBoxAndAnswerNo(gpointer data) {
    auto *seen = static_cast<BoxSeen *>(data);
    GList *all = gtk_window_list_toplevels();
    GtkWidget *box = nullptr;
    for (GList *l = all; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            box = GTK_WIDGET(l->data);
    g_list_free(all);
    // The box is not up yet; the timer tries again at its next tick.
    if (!box)
        return G_SOURCE_CONTINUE;
    gchar *text = nullptr;
    // g_object_get hands out a copy, freed below once it is stored; the title is GTK's own string
    // and must not be freed.
    g_object_get(box, "text", &text, nullptr);
    seen->text = text ? text : "";
    g_free(text);
    seen->title = gtk_window_get_title(GTK_WINDOW(box));
    seen->transientForGame = gtk_window_get_transient_for(GTK_WINDOW(box)) ==
                             reinterpret_cast<GtkWindow *>(Form2->Handle());
    // Answered last, after everything has been read, because the response ends the box's loop.
    // Removing the timer then keeps it from using the caller's stack struct after the test
    // returns.
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
    return G_SOURCE_REMOVE;
}

TEST_F(GameKeysTest, Channel901AsksInTraditionalChinese) {
    Form2->StartGameUrl(901, Server.Url("/game/empty"));
    BoxSeen seen;
    // Must be set before ConfirmExit, which blocks until this callback answers.
    g_timeout_add(200, ReadBoxAndAnswerNo, &seen);
    Form2->ConfirmExit(); // returns once the box is answered
    EXPECT_EQ(seen.title, "提示");
    EXPECT_EQ(seen.text, "正在遊戲中，確定退出？");
    EXPECT_TRUE(seen.transientForGame);
    EXPECT_TRUE(Form2->Visible());
}

// The cleaner's modal loop still runs the application hook: F9 pressed in the open cleaner
// hides the game window into the tray.
struct CleanerVisit {
    int ticks = 0;
    bool keySent = false;
    bool gameHiddenWhileOpen = false;
    TRect cleaner;
};
gboolean PressF9InCleaner(gpointer data) {
    auto *v = static_cast<CleanerVisit *>(data);
    // Gives up on the 101st tick, a little over 20 seconds at 200 ms each, or as soon as the
    // cleaner is no longer shown.
    if (++v->ticks > 100 || !Form3->Visible()) {
        Form3->Hide(); // never leave the test in the dialog's loop
        return G_SOURCE_REMOVE;
    }
    if (!v->keySent) {
        v->cleaner = Form3->BoundsRect();
        gtk_window_present(GTK_WINDOW(reinterpret_cast<GtkWidget *>(Form3->Handle())));
        // This runs the main loop inside a timer callback; GLib does not re-enter a source that is
        // still being dispatched, so F9 is sent once.
        gui::Pump(300ms);
        gui::Xdo("key F9");
        v->keySent = true;
        return G_SOURCE_CONTINUE;
    }
    if (!Form2->Visible()) {
        v->gameHiddenWhileOpen = true;
        // Hiding the cleaner ends its modal loop and lets the test's Click return.
        Form3->Hide();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

TEST_F(GameKeysTest, F9PressedInTheOpenCacheCleanerHidesTheGameWindow) {
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    Application->CreateForm(Form3);
    Open("/game/empty", "Empty");
    const TRect game = Form2->BoundsRect();
    CleanerVisit visit;
    g_timeout_add(200, PressF9InCleaner, &visit);
    Form2->N3->Click(); // returns once the cleaner closes
    // The cleaner opens relative to the game window: with the game at 192,108 and 1536 wide, Right
    // is 1728, so the cleaner's corner is at 1368,158.
    EXPECT_EQ(visit.cleaner.Left, game.Right - 360);
    EXPECT_EQ(visit.cleaner.Top, game.Top + 50);
    EXPECT_TRUE(visit.keySent);
    EXPECT_TRUE(visit.gameHiddenWhileOpen) << "F9 in the cleaner left the game window shown";
    EXPECT_TRUE(Form2->TrayIcon1->Visible());
    EXPECT_FALSE(Form3->Visible());
}

} // namespace

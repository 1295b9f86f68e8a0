// The game window's screen for real, under openbox: the page's own full-screen button and F11
// show the page alone on the whole screen and give the window back as it was, F9 hides a
// full-screen window to the tray and brings it back full screen, every edge pixel of the page
// shows in every mode, and the page's zoom follows Ctrl+= and Ctrl+wheel (unless the page
// takes the wheel itself) and is kept for the next start. The GTK backend and the WebKit
// engine run in this process; input goes through xdotool and screenshots are kept.

#include "game/GameForm.h"
#include "platform/Forms.h"
#include "platform/Windows.h"
#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A bus of its own without any tray on it.
const auto *const kEnv = gui::AddInProcessEnvironment(new gui::OwnBusEnvironment("screen-test"));

// A one-pixel stripe at each edge of the viewport (top red, bottom green, left blue, right
// yellow) over a dark page, a full-screen button, and a report of what the page sees every
// 150 ms. wheel: the page's own Ctrl+wheel handler, which keeps the turn from the window.
std::string EdgePage(bool takesWheel) {
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Edges</title><style>"
        "html,body{margin:0;height:100%;overflow:hidden;background:#203040}"
        "div{position:fixed}"
        "#t{top:0;left:0;right:0;height:1px;background:#ff0000}"
        "#b{bottom:0;left:0;right:0;height:1px;background:#00ff00}"
        "#l{top:0;bottom:0;left:0;width:1px;background:#0000ff}"
        "#r{top:0;bottom:0;right:0;width:1px;background:#ffff00}"
        "#fs{position:absolute;left:200px;top:200px;width:240px;height:120px}"
        "</style></head><body><div id=t></div><div id=b></div><div id=l></div><div id=r></div>"
        "<button id=fs onclick=\"document.documentElement.requestFullscreen()\">full screen"
        "</button><script>var wheels=0;";
    if (takesWheel)
        html += "window.addEventListener('wheel',function(e){if(e.ctrlKey){e.preventDefault();"
                "wheels++;}},{passive:false});";
    html += "setInterval(function(){fetch('/size?w='+innerWidth+'&h='+innerHeight+"
            "'&dpr='+devicePixelRatio+'&fs='+(document.fullscreenElement?1:0)+'&wheels='+wheels)"
            "},150);</script></body></html>";
    return html;
}

using gui::Rgb;

// The exit question as it shows over the full-screen window: kept in a screenshot, then
// answered No.
struct ExitQuestion {
    bool shown = false;
    std::string title;
};
gboolean ShootAndAnswerNo(gpointer data) {
    auto *q = static_cast<ExitQuestion *>(data);
    GList *all = gtk_window_list_toplevels();
    GtkWidget *box = nullptr;
    for (GList *l = all; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            box = GTK_WIDGET(l->data);
    g_list_free(all);
    if (!box)
        return G_SOURCE_CONTINUE;
    q->shown = true;
    q->title = gtk_window_get_title(GTK_WINDOW(box));
    gui::Screenshot("exit-question-in-full-screen");
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
    return G_SOURCE_REMOVE;
}

class FullScreenTest : public gui::FormsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Wm.Ready());
        Server.Route("", "/game/edges", "text/html; charset=utf-8", EdgePage(false));
        Server.Route("", "/game/wheel", "text/html; charset=utf-8", EdgePage(true));
        Server.Route("", "/size", "text/plain", "ok");
        MakeForms(std::nullopt);
    }

    // WebKitGTK 2.50 crashes a while after a view that has once had a page's element in full
    // screen is destroyed (a call on a null object from the engine's loop source). The program
    // never destroys the game view (it ends by exit), so here the forms of such a test are put
    // away and kept, hidden and blank, until the binary ends.
    void TearDown() override {
        if (!PageWasFullScreen) {
            EndForms();
            return;
        }
        Form2->Hide();
        Form2->WebBrowser1->Navigate("about:blank");
        gui::Pump(300ms);
        (void)App.release();
        Form2 = nullptr;
    }
    bool PageWasFullScreen = false;

    // Shows the window as the launcher does and opens the page in it.
    void Open(const std::string &path) {
        Form2->Show();
        ASSERT_TRUE(gui::WaitUntil([&] {
            auto ids = gui::FindWindows("^Tarvo$");
            if (ids.size() != 1)
                return false;
            Id = ids[0];
            return true;
        })) << "the game window never appeared";
        Form2->StartGameUrl(83, Server.Url(path));
        ASSERT_TRUE(gui::WaitUntil(
            [&] { return Form2->Label1->Caption() == "Edges" && !Form2->WebBrowser1->Busy(); },
            20s))
            << "the page never completed";
        Focus();
    }
    void Focus() {
        gui::Xdo("windowfocus --sync " + Id);
        gui::Pump(300ms);
    }

    // The newest report of the page once it says this.
    std::optional<RecordedRequest>
    Report(const std::function<bool(const RecordedRequest &)> &pred) {
        std::optional<RecordedRequest> hit;
        Server.WaitFor(
            [&](const std::vector<RecordedRequest> &all) {
                for (auto it = all.rbegin(); it != all.rend(); ++it)
                    if (it->Path == "/size") {
                        if (pred(*it))
                            hit = *it;
                        return hit.has_value();
                    }
                return false;
            },
            10s, LoopbackServer::Pump::DefaultContext);
        return hit;
    }
    static int Field(const RecordedRequest &r, const char *name) {
        return std::atoi(r.QueryParam(name).value_or("-1").c_str());
    }
    // Waits until the page reports this viewport size.
    ::testing::AssertionResult PageSees(int w, int h) {
        std::string last;
        auto r = Report([&](const RecordedRequest &q) {
            last = q.QueryParam("w").value_or("?") + "x" + q.QueryParam("h").value_or("?");
            return Field(q, "w") == w && Field(q, "h") == h;
        });
        if (r)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the page sees " << last << ", not " << w << "x" << h;
    }

    // Waits until X has the window exactly there.
    ::testing::AssertionResult WindowAt(const TRect &r) {
        std::optional<gui::Geometry> g;
        if (gui::WaitUntil([&] {
                g = gui::WindowGeometry(Id);
                return g && g->x == r.Left && g->y == r.Top && g->width == r.Width() &&
                       g->height == r.Height();
            })) {
            gui::Pump(300ms);
            return ::testing::AssertionSuccess();
        }
        auto f = ::testing::AssertionFailure() << "expected " << r.Width() << "x" << r.Height()
                                               << " at " << r.Left << "," << r.Top;
        if (g)
            f << ", X has " << g->width << "x" << g->height << " at " << g->x << "," << g->y;
        return f;
    }

    // All four stripes are on the screen exactly at the page area's edges, and the pixel just
    // inside each is the page's background, in a screenshot kept under that name.
    ::testing::AssertionResult StripesAtEdges(const std::string &name) {
        const TPoint o = Form2->Panel2->ClientOrigin();
        const int w = Form2->Panel2->Width(), h = Form2->Panel2->Height();
        const std::string png = gui::Screenshot(name);
        auto at = [&](int x, int y) { return gui::PictureArea(png, o.x + x, o.y + y, 1, 1)[0]; };
        const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
        const Rgb page{0x20, 0x30, 0x40};
        struct Probe {
            const char *edge;
            int x, y;
            Rgb want;
        } probes[] = {
            {"top", w / 2, 0, red},          {"below the top", w / 2, 1, page},
            {"bottom", w / 2, h - 1, green}, {"above the bottom", w / 2, h - 2, page},
            {"left", 0, h / 2, blue},        {"right of the left", 1, h / 2, page},
            {"right", w - 1, h / 2, yellow}, {"left of the right", w - 2, h / 2, page},
        };
        for (const Probe &p : probes) {
            const Rgb got = at(p.x, p.y);
            if (got != p.want)
                return ::testing::AssertionFailure()
                       << name << ": at the " << p.edge << " (" << p.x << "," << p.y
                       << " of the page area) the screen shows " << got.r << "," << got.g << ","
                       << got.b << ", not " << p.want.r << "," << p.want.g << "," << p.want.b;
        }
        return ::testing::AssertionSuccess();
    }

    desk::WindowManager Wm;
    LoopbackServer Server;
    std::string Id;
};

const TRect kNormal = Bounds(192, 108, 1536, 864);
const TRect kScreen = Bounds(0, 0, 1920, 1080);

TEST_F(FullScreenTest, ThePagesButtonShowsThePageAloneAndEscapeGivesTheWindowBack) {
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    ASSERT_TRUE(WindowAt(kNormal));
    EXPECT_TRUE(PageSees(1536 - 4, 864 - 34));

    const TPoint button = Form2->Panel2->ClientToScreen({300, 260});
    PageWasFullScreen = true;
    gui::ClickAt(button.x, button.y);
    EXPECT_TRUE(WindowAt(kScreen));
    EXPECT_TRUE(PageSees(1920, 1080)) << "the page does not have the whole screen";
    EXPECT_TRUE(Report([](auto &r) { return r.QueryParam("fs") == "1"; }));
    EXPECT_FALSE(Form2->Panel1->Visible()) << "the title bar stayed";
    EXPECT_EQ(Form2->WebBrowser1->ClientOrigin(), (TPoint{0, 0}));
    EXPECT_TRUE(StripesAtEdges("full-screen-by-the-page"));

    gui::Xdo("key Escape");
    EXPECT_TRUE(WindowAt(kNormal)) << "Escape did not give the window back";
    EXPECT_TRUE(PageSees(1536 - 4, 864 - 34));
    EXPECT_TRUE(Report([](auto &r) { return r.QueryParam("fs") == "0"; }));
    EXPECT_TRUE(Form2->Panel1->Visible());
    EXPECT_FALSE(Form2->IsMaximized);
    EXPECT_TRUE(StripesAtEdges("after-full-screen-normal"));
}

TEST_F(FullScreenTest, F11ShowsAnyPageAloneAndGivesTheMaximisedWindowBack) {
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    Form2->SetWindowMode(smMaximized);
    const TRect work = GetWorkArea();
    ASSERT_TRUE(WindowAt(work));
    EXPECT_TRUE(StripesAtEdges("edges-maximised"));

    gui::Xdo("key F11");
    EXPECT_TRUE(WindowAt(kScreen));
    EXPECT_TRUE(PageSees(1920, 1080));
    // The page itself was not asked into full screen: F11 is the window's.
    EXPECT_TRUE(Report([](auto &r) { return r.QueryParam("fs") == "0"; }));
    gui::Screenshot("full-screen-by-f11");
    EXPECT_TRUE(StripesAtEdges("edges-full-screen-f11"));
    // Escape is the game's here: it does not leave the player's full screen.
    gui::Xdo("key Escape");
    gui::Pump(500ms);
    EXPECT_TRUE(WindowAt(kScreen)) << "Escape left the player's full screen";

    gui::Xdo("key F11");
    EXPECT_TRUE(WindowAt(work)) << "F11 did not give the maximised window back";
    EXPECT_TRUE(Form2->IsMaximized);
    EXPECT_TRUE(Form2->GraphicControl15->Visible());
    EXPECT_TRUE(PageSees(work.Width() - 4, work.Height() - 34));

    // F11 also leaves the page's own full screen, and the page hears of it.
    const TPoint button = Form2->Panel2->ClientToScreen({300, 260});
    PageWasFullScreen = true;
    gui::ClickAt(button.x, button.y);
    ASSERT_TRUE(WindowAt(kScreen));
    ASSERT_TRUE(Report([](auto &r) { return r.QueryParam("fs") == "1"; }));
    gui::Xdo("key F11");
    EXPECT_TRUE(WindowAt(work));
    EXPECT_TRUE(Report([](auto &r) { return r.QueryParam("fs") == "0"; }));
}

TEST_F(FullScreenTest, F9FromFullScreenHidesToTheTrayAndComesBackFullScreen) {
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    gui::Xdo("key F11");
    ASSERT_TRUE(WindowAt(kScreen));
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([] { return !Form2->Visible(); }));
    EXPECT_TRUE(Form2->TrayIcon1->Visible());
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Tarvo$").empty(); }));
    // The tray icon's way back.
    Form2->TrayIcon1Click(Form2->TrayIcon1);
    ASSERT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^Tarvo$").empty(); }));
    EXPECT_TRUE(WindowAt(kScreen)) << "the window came back out of full screen";
    EXPECT_TRUE(PageSees(1920, 1080));
    EXPECT_TRUE(StripesAtEdges("full-screen-back-from-the-tray"));
    // And F5 still asks the server while in full screen.
    Focus();
    const auto loads = [&] {
        int n = 0;
        for (const auto &r : Server.Requests())
            n += r.Path == "/game/edges";
        return n;
    };
    const int before = loads();
    gui::Xdo("key F5");
    EXPECT_TRUE(Server.WaitFor([&](auto &) { return loads() > before; }, 15s,
                               LoopbackServer::Pump::DefaultContext));
    EXPECT_TRUE(WindowAt(kScreen));

    // The window menu, whose button is away with the title bar, opens by the Menu key.
    Focus();
    gui::Xdo("key Menu");
    std::optional<TPoint> menu;
    EXPECT_TRUE(gui::WaitUntil([&] { return (menu = gui::ShownMenuAt()).has_value(); }))
        << "the Menu key opened no menu in full screen";
    gui::Screenshot("menu-in-full-screen");
    gui::Xdo("key Escape");
    EXPECT_TRUE(gui::WaitUntil([] { return !gui::ShownMenuAt(); }));

    // The desktop's close asks the exit question over the full screen; No keeps it so.
    ExitQuestion question;
    const guint watch = g_timeout_add(200, ShootAndAnswerNo, &question);
    Focus();
    gui::Xdo("key alt+F4");
    EXPECT_TRUE(gui::WaitUntil([&] { return question.shown; }, 10s)) << "Alt+F4 asked nothing";
    if (!question.shown)
        g_source_remove(watch);
    EXPECT_EQ(question.title, "提示");
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(WindowAt(kScreen));

    Focus();
    gui::Xdo("key F11");
    EXPECT_TRUE(WindowAt(kNormal));
}

// The same with the page's own full screen: the window comes back from the tray in it.
TEST_F(FullScreenTest, F9FromThePagesFullScreenComesBackInIt) {
    desk::XEmbedTray tray;
    ASSERT_TRUE(tray.Ready());
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    const TPoint button = Form2->Panel2->ClientToScreen({300, 260});
    PageWasFullScreen = true;
    gui::ClickAt(button.x, button.y);
    ASSERT_TRUE(WindowAt(kScreen));
    Focus();
    gui::Xdo("key F9");
    ASSERT_TRUE(gui::WaitUntil([] { return !Form2->Visible(); }));
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Tarvo$").empty(); }));
    gui::Pump(500ms);
    Form2->TrayIcon1Click(Form2->TrayIcon1);
    ASSERT_TRUE(gui::WaitUntil([] { return !gui::FindWindows("^Tarvo$").empty(); }));
    EXPECT_TRUE(WindowAt(kScreen)) << "the window came back out of full screen";
    EXPECT_TRUE(PageSees(1920, 1080));
    EXPECT_FALSE(Form2->Panel1->Visible());
    // The engine took the page out of its own full screen when the window went; the window
    // is now full screen as by F11, and F11 gives it back.
    Focus();
    gui::Xdo("key F11");
    EXPECT_TRUE(WindowAt(kNormal));
}

TEST_F(FullScreenTest, CtrlKeysZoomThePageAndTheLevelIsKeptForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    const int width = 1536 - 4;
    ASSERT_TRUE(PageSees(width, 864 - 34));
    gui::Xdo("key ctrl+equal");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == int(width / 1.1); }))
        << "Ctrl+= did not zoom the page to 110%";
    EXPECT_TRUE(Form2->ZoomPanel->Visible()) << "the level is not shown";
    gui::Screenshot("zoom-110");
    EXPECT_EQ(Form2->ZoomLabel->Caption(), "110%");
    EXPECT_TRUE(gui::WaitUntil([] { return !Form2->ZoomPanel->Visible(); }, 5s))
        << "the level stayed over the page";
    gui::Xdo("key ctrl+equal");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == int(width / 1.25); }));
    EXPECT_EQ(Form2->WebBrowser1->ZoomPercent(), 125);

    // The next start of the window opens at the level the player left.
    EndForms();
    MakeForms(std::nullopt);
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    EXPECT_EQ(Form2->ZoomPercent(), 125);
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == int(width / 1.25); }))
        << "the level was not kept";
    gui::Xdo("key ctrl+minus");
    gui::Xdo("key ctrl+minus");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == width; }));
    gui::Xdo("key ctrl+minus");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == int(width / 0.9); }));
    gui::Xdo("key ctrl+0");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == width; }));
}

TEST_F(FullScreenTest, CtrlWheelZoomsUnlessThePageTakesTheWheelItself) {
    ASSERT_NO_FATAL_FAILURE(Open("/game/edges"));
    const int width = 1536 - 4;
    ASSERT_TRUE(PageSees(width, 864 - 34));
    const TPoint mid = Form2->Panel2->ClientToScreen({700, 400});
    gui::MoveTo(mid.x, mid.y);
    gui::Xdo("keydown ctrl click 4 keyup ctrl");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == int(width / 1.1); }))
        << "Ctrl+wheel did not zoom in";
    gui::Pump(300ms);
    gui::Xdo("keydown ctrl click 5 keyup ctrl");
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == width; }))
        << "Ctrl+wheel did not zoom out";

    // A page whose own handler prevents the turn keeps it, and the zoom stays.
    Form2->StartGameUrl(83, Server.Url("/game/wheel"));
    ASSERT_TRUE(gui::WaitUntil([] { return !Form2->WebBrowser1->Busy(); }, 20s));
    Focus();
    gui::MoveTo(mid.x, mid.y);
    gui::Xdo("keydown ctrl click 4 keyup ctrl");
    EXPECT_TRUE(Report([](auto &r) { return Field(r, "wheels") >= 1; }))
        << "the page never had the turn";
    gui::Pump(800ms);
    EXPECT_TRUE(Report([&](auto &r) { return Field(r, "w") == width; }))
        << "the window zoomed a turn the page took";
    EXPECT_EQ(Form2->ZoomPercent(), 100);
}

} // namespace

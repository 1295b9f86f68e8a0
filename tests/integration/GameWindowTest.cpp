// The game window for real: the GTK backend in this process, the WebKit engine loading pages
// from a loopback server, input through xdotool and the window's place read back from X.

#include "game/GameForm.h"
#include "platform/Forms.h"
#include "platform/Windows.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One GTK backend for the whole binary, with a home folder of its own so that the engine's
// profile never lands in the real one.
const auto *const kGtk = gui::AddInProcessEnvironment(new gui::InProcessEnvironment("game-test"));

// A game page that reports, every 150 ms, what the window did to it: compatibility mode,
// overflow of the root element and of the body, and the body's border. Keys that reach the
// page are reported too.
std::string GamePage(const std::string &title, bool standards, const std::string &report) {
    std::string html = standards ? "<!DOCTYPE html>\n" : "";
    html += "<html><head><meta charset=\"utf-8\"><title>" + title +
            "</title></head><body style=\"border:7px solid red\">"
            "<div style=\"width:4000px;height:4000px;background:#203040\">" +
            title +
            "</div><script>"
            "setInterval(function(){var d=document,b=d.body;fetch('" +
            report +
            "?mode='+d.compatMode+'&root='+d.documentElement.style.overflow+"
            "'&body='+b.style.overflow+'&border='+b.style.borderStyle);},150);"
            "document.addEventListener('keydown',function(e){"
            "fetch('/key?k='+encodeURIComponent(e.key)+'&ctrl='+e.ctrlKey);});"
            "</script></body></html>";
    return html;
}

using gui::Rgb;

// The pixels of a screen area, row by row, read from a fresh screenshot.
std::vector<Rgb> ScreenArea(const TRect &area) {
    return gui::ScreenArea(area.Left, area.Top, area.Width(), area.Height());
}

template <class Pred> int Count(const std::vector<Rgb> &pixels, Pred pred) {
    return int(std::count_if(pixels.begin(), pixels.end(),
                             [&](const Rgb &p) { return pred(p.r, p.g, p.b); }));
}

class GameWindowTest : public gui::FormsTest {
protected:
    void SetUp() override {
        Server.Route("", "/game/standards", "text/html; charset=utf-8",
                     GamePage("Tarvessa Standards", true, "/log/standards"));
        Server.Route("", "/game/quirks", "text/html; charset=utf-8",
                     GamePage("Tarvessa Quirks", false, "/log/quirks"));
        Server.Route("", "/game/play", "text/html; charset=utf-8",
                     GamePage("Tarvessa Play", true, "/log/play"));
        Server.Route("", "/log/standards", "text/plain", "ok");
        Server.Route("", "/log/quirks", "text/plain", "ok");
        Server.Route("", "/log/play", "text/plain", "ok");
        Server.Route("", "/key", "text/plain", "ok");
        // The blank page of start-up has completed before any game starts.
        MakeForms(std::nullopt);
    }

    // Shows the window the way the launcher does before it hands the game over, and finds it
    // on the X server.
    std::string ShowWindow() {
        Form2->Show();
        std::string id;
        EXPECT_TRUE(gui::WaitUntil([&] {
            auto ids = gui::FindWindows("^Tarvo$");
            if (ids.size() != 1)
                return false;
            id = ids[0];
            auto g = gui::WindowGeometry(id);
            return g && g->x == Form2->Left() && g->width == Form2->Width();
        })) << "the game window never appeared";
        return id;
    }

    // Waits until the X server places the window at exactly this rectangle.
    ::testing::AssertionResult WindowAt(const std::string &id, const TRect &r) {
        std::optional<gui::Geometry> g;
        bool ok = gui::WaitUntil([&] {
            g = gui::WindowGeometry(id);
            return g && g->x == r.Left && g->y == r.Top && g->width == r.Width() &&
                   g->height == r.Height();
        });
        if (ok) {
            // X has the window there; give GTK a moment to lay the children out too, so the
            // next click lands on what the form says is there.
            gui::Pump(300ms);
            return ::testing::AssertionSuccess();
        }
        auto f = ::testing::AssertionFailure() << "expected " << r.Width() << "x" << r.Height()
                                               << " at " << r.Left << "," << r.Top;
        if (g)
            f << ", X has " << g->width << "x" << g->height << " at " << g->x << "," << g->y;
        return f;
    }

    std::optional<RecordedRequest> WaitForReport(const std::string &path, const char *field,
                                                 const std::string &value) {
        std::optional<RecordedRequest> hit;
        Server.WaitFor(
            [&](const std::vector<RecordedRequest> &all) {
                for (const auto &r : all)
                    if (r.Path == path && r.QueryParam(field) == value) {
                        hit = r;
                        return true;
                    }
                return false;
            },
            15s, LoopbackServer::Pump::DefaultContext);
        return hit;
    }

    int CountRequests(const std::string &path, const std::string &method) {
        int n = 0;
        for (const auto &r : Server.Requests())
            if (r.Path == path && r.Method == method)
                ++n;
        return n;
    }

    // Puts the pointer at a screen point. Without --sync: the pointer may already be there,
    // and xdotool would then wait for a move that never comes.
    static void PointAt(int x, int y) {
        gui::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
        gui::Pump(100ms);
    }

    // A real drag with the given button, in small steps as a hand would make it.
    static void Drag(int button, int x, int y, int dx, int dy) {
        const std::string b = std::to_string(button);
        PointAt(x, y);
        gui::Xdo("mousedown " + b);
        gui::Pump(100ms);
        for (int i = 1; i <= 5; ++i) {
            gui::Xdo("mousemove --sync " + std::to_string(x + dx * i / 5) + " " +
                     std::to_string(y + dy * i / 5));
            gui::Pump(50ms);
        }
        gui::Xdo("mouseup " + b);
        gui::Pump(200ms);
    }

    // A point on the visible title-bar picture, between the logo group and the buttons.
    static TPoint TitleBarPoint() { return Form2->Image3->ClientToScreen({400, 15}); }

    LoopbackServer Server;
};

TEST_F(GameWindowTest, OpensTheGamePageAndDressesIt) {
    // Before a game starts the blank page is left as it is and the page stays hidden.
    EXPECT_FALSE(Form2->GameOpened);
    EXPECT_FALSE(Form2->WebBrowser1->BrowserVisible());
    EXPECT_EQ(Form2->Label1->Caption(), "   ");
    EXPECT_TRUE(Form2->GraphicControl12->Visible());
    EXPECT_FALSE(Form2->GraphicControl15->Visible());

    const std::string id = ShowWindow();
    // Created at 80% of the 1920 x 1080 work area, centred on the screen when first shown.
    EXPECT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));
    const TRect label = Bounds(Form2->Label1->ClientOrigin().x, Form2->Label1->ClientOrigin().y,
                               Form2->Label1->Width(), Form2->Label1->Height());
    auto titleInk = [](int r, int g, int b) { return r > 200 && g > 200 && b > 150; };
    EXPECT_EQ(Count(ScreenArea(label), titleInk), 0) << "the title bar shows text already";

    Form2->StartGameUrl(83, Server.Url("/game/standards"));
    EXPECT_TRUE(Form2->GameOpened);
    EXPECT_EQ(Form2->GameChannelId, 83);
    auto request = Server.WaitForPath("/game/standards", 15s, LoopbackServer::Pump::DefaultContext);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Method, "GET");

    ASSERT_TRUE(gui::WaitUntil([] { return Form2->Label1->Caption() == "Tarvessa Standards"; }))
        << "title bar shows '" << Form2->Label1->Caption() << "'";
    EXPECT_TRUE(Form2->WebBrowser1->BrowserVisible());
    EXPECT_TRUE(Form2->Label1->Visible());
    EXPECT_TRUE(gui::WaitUntil([&] { return Count(ScreenArea(label), titleInk) > 20; }))
        << "the title is not drawn in the title bar";

    // Standards mode: the root element loses its scroll bars, the body its border.
    auto report = WaitForReport("/log/standards", "root", "hidden");
    ASSERT_TRUE(report) << "the page never reported overflow hidden on its root";
    EXPECT_EQ(report->QueryParam("mode"), "CSS1Compat");
    EXPECT_EQ(report->QueryParam("body"), "");
    EXPECT_EQ(report->QueryParam("border"), "none");

    // On the screen: the page's content is drawn, and its red border no longer is.
    const TRect edge =
        Bounds(Form2->Panel2->ClientOrigin().x, Form2->Panel2->ClientOrigin().y, 60, 200);
    auto red = [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; };
    auto content = [](int r, int g, int b) { return r == 0x20 && g == 0x30 && b == 0x40; };
    EXPECT_TRUE(gui::WaitUntil([&] {
        const auto pixels = ScreenArea(edge);
        return Count(pixels, content) > 1000 && Count(pixels, red) == 0;
    })) << "the page border is still drawn";

    // The title bar has been painted and its repaint throttle has run.
    EXPECT_NE(Form2->LastPanel1Refresh, 0u);
    gui::Screenshot("game-window");

    // Quirks mode: the body takes the overflow instead.
    Form2->StartGameUrl(83, Server.Url("/game/quirks"));
    report = WaitForReport("/log/quirks", "body", "hidden");
    ASSERT_TRUE(report) << "the page never reported overflow hidden on its body";
    EXPECT_EQ(report->QueryParam("mode"), "BackCompat");
    EXPECT_EQ(report->QueryParam("root"), "");
    EXPECT_EQ(report->QueryParam("border"), "none");
    EXPECT_TRUE(gui::WaitUntil([] { return Form2->Label1->Caption() == "Tarvessa Quirks"; }));
}

TEST_F(GameWindowTest, ReplaysAPostAndReloadsWithoutItOnF5) {
    const std::string id = ShowWindow();
    TWebRequest request;
    request.Url = Server.Url("/game/play?server=1");
    request.Method = "POST";
    request.PostData = "user=abc&pass=x%26y";
    request.Headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    Form2->StartGameRequest(83, request);
    EXPECT_EQ(Form2->GameChannelId, 83);

    auto post = Server.WaitForPath("/game/play", 15s, LoopbackServer::Pump::DefaultContext);
    ASSERT_TRUE(post) << "the game server never heard of the request";
    EXPECT_EQ(post->Method, "POST");
    EXPECT_EQ(post->Query, "server=1");
    EXPECT_EQ(post->Body, "user=abc&pass=x%26y");
    EXPECT_EQ(post->Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    ASSERT_TRUE(gui::WaitUntil([] { return Form2->Label1->Caption() == "Tarvessa Play"; }));
    ASSERT_TRUE(gui::WaitUntil([] { return !Form2->WebBrowser1->Busy(); }));

    // Keys go to the game page through the window's hook: Ctrl+N never arrives, Enter does,
    // and F5 requests the page again as a plain GET.
    gui::Xdo("windowfocus --sync " + id);
    gui::Pump(200ms);
    gui::Xdo("key ctrl+n");
    gui::Pump(100ms);
    gui::Xdo("key Return");
    gui::Pump(100ms);
    gui::Xdo("key a");
    ASSERT_TRUE(WaitForReport("/key", "k", "a")) << "keys never reached the page";
    EXPECT_TRUE(WaitForReport("/key", "k", "Enter")) << "Enter was held back";
    for (const auto &r : Server.Requests()) {
        if (r.Path == "/key") {
            EXPECT_NE(r.QueryParam("k"), std::optional<std::string>("n")) << "Ctrl+N reached it";
        }
    }

    ASSERT_EQ(CountRequests("/game/play", "GET"), 0);
    gui::Xdo("key F5");
    ASSERT_TRUE(Server.WaitFor(
        [](auto &all) {
            for (auto &r : all)
                if (r.Path == "/game/play" && r.Method == "GET")
                    return true;
            return false;
        },
        15s, LoopbackServer::Pump::DefaultContext))
        << "F5 did not request the game page again";
    for (const auto &r : Server.Requests()) {
        if (r.Path == "/game/play" && r.Method == "GET") {
            EXPECT_EQ(r.Query, "server=1");
            EXPECT_EQ(r.Body, "");
        }
    }
    EXPECT_EQ(CountRequests("/game/play", "POST"), 1);
}

TEST_F(GameWindowTest, DragsByTheTitleBarAndResizesByTheEdge) {
    const std::string id = ShowWindow();
    Form2->StartGameUrl(83, Server.Url("/game/standards"));
    ASSERT_TRUE(gui::WaitUntil([] { return Form2->Label1->Caption() == "Tarvessa Standards"; }));
    ASSERT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));

    // The right button starts no drag.
    TPoint p = TitleBarPoint();
    Drag(3, p.x, p.y, 120, 60);
    EXPECT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));

    Drag(1, p.x, p.y, -120, 60);
    EXPECT_TRUE(WindowAt(id, Bounds(72, 168, 1536, 864)));
    EXPECT_EQ(Form2->Left(), 72);
    EXPECT_EQ(Form2->Top(), 168);

    // The right edge's outer column sizes the window; the browser follows the page area and
    // covers exactly that, no more.
    const int right = Form2->Left() + Form2->Width() - 1;
    Drag(1, right, Form2->Top() + 400, -200, 0);
    EXPECT_TRUE(WindowAt(id, Bounds(72, 168, 1336, 864)));
    EXPECT_EQ(Form2->Width(), 1336);
    EXPECT_EQ(Form2->WebBrowser1->BoundsRect(),
              Bounds(0, 0, Form2->Panel2->Width(), Form2->Panel2->Height()));
    EXPECT_EQ(Form2->Panel2->Width(), 1336 - 4);

    // Not below the minimum size.
    Drag(1, Form2->Left() + Form2->Width() - 1, Form2->Top() + 400, -900, 0);
    EXPECT_TRUE(WindowAt(id, Bounds(72, 168, 800, 864)));
}

TEST_F(GameWindowTest, MaximisesOnTheOptionWordAndKeepsItsOwnMode) {
    const std::string id = ShowWindow();
    const TRect work = GetWorkArea();
    Form2->StartGameUrl(83, Server.Url("/game/standards?titlemode=hide&windowsize=max"));
    EXPECT_TRUE(Form2->IsMaximized);
    EXPECT_FALSE(Form2->Label1->Visible());
    EXPECT_FALSE(Form2->GraphicControl12->Visible());
    EXPECT_TRUE(Form2->GraphicControl15->Visible());
    EXPECT_TRUE(WindowAt(id, work));
    ASSERT_TRUE(WaitForReport("/log/standards", "root", "hidden"));
    gui::Screenshot("game-window-maximised");

    // While maximised the title bar moves nothing, but the edges still size the window.
    TPoint p = TitleBarPoint();
    Drag(1, p.x, p.y, 150, 100);
    EXPECT_TRUE(WindowAt(id, work));
    Drag(1, work.Right - 1, work.Top + 500, -300, 0);
    EXPECT_TRUE(WindowAt(id, Bounds(work.Left, work.Top, work.Width() - 300, work.Height())));
    EXPECT_TRUE(Form2->IsMaximized);
    EXPECT_TRUE(Form2->GraphicControl15->Visible());

    // A double click on the title bar restores the centred normal size, the next one
    // maximises again, and the buttons swap each time.
    p = TitleBarPoint();
    PointAt(p.x, p.y);
    gui::Xdo("click --repeat 2 --delay 80 1");
    EXPECT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));
    EXPECT_FALSE(Form2->IsMaximized);
    EXPECT_TRUE(Form2->GraphicControl12->Visible());
    EXPECT_FALSE(Form2->GraphicControl15->Visible());
    gui::Pump(800ms); // a pause, so the next two clicks are not a triple click
    p = TitleBarPoint();
    PointAt(p.x, p.y);
    gui::Xdo("click --repeat 2 --delay 80 1");
    EXPECT_TRUE(WindowAt(id, work));
    EXPECT_TRUE(Form2->IsMaximized);

    // The restore button.
    const TPoint restore = Form2->GraphicControl15->ClientToScreen({15, 15});
    PointAt(restore.x, restore.y);
    gui::Xdo("click 1");
    EXPECT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));
    EXPECT_FALSE(Form2->IsMaximized);

    // And the maximise button in its place.
    gui::Pump(800ms);
    const TPoint maximise = Form2->GraphicControl12->ClientToScreen({15, 15});
    PointAt(maximise.x, maximise.y);
    gui::Xdo("click 1");
    EXPECT_TRUE(WindowAt(id, work));
    EXPECT_TRUE(Form2->IsMaximized);
    EXPECT_TRUE(Form2->GraphicControl15->Visible());
}

// Addresses the engine cannot load leave the window open: an empty one keeps the blank page,
// the others show the engine's own error page under the address that failed.
TEST_F(GameWindowTest, BadAddressesLeaveTheWindowOpen) {
    std::string closedPort;
    {
        LoopbackServer gone;
        closedPort = gone.Url("/game/standards");
    }
    struct Row {
        const char *name;
        std::string address;
        bool errorPage;
    };
    const Row rows[] = {
        {"empty", "", false},
        {"malformed", "http://[bad", true},
        {"unknown scheme", "nosuchscheme:game", true},
        {"server gone", closedPort, true},
    };
    const std::string id = ShowWindow();
    // Light text on the error page's dark background, in the middle of the page area.
    const TPoint page = Form2->Panel2->ClientOrigin();
    auto errorText = [&] {
        return Count(ScreenArea(Bounds(page.x + Form2->Panel2->Width() / 2 - 200,
                                       page.y + Form2->Panel2->Height() / 2 - 60, 400, 40)),
                     [](int r, int g, int b) { return r + g + b > 450; });
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Form2->StartGameUrl(83, row.address);
        if (row.errorPage) {
            EXPECT_TRUE(gui::WaitUntil([&] {
                return !Form2->WebBrowser1->Busy() &&
                       Form2->WebBrowser1->LocationURL() == row.address;
            })) << "shows "
                << Form2->WebBrowser1->LocationURL();
            EXPECT_TRUE(Form2->WebBrowser1->BrowserVisible());
            EXPECT_TRUE(gui::WaitUntil([&] { return errorText() > 20; }))
                << "no error text on the page";
        } else {
            gui::Pump(1s);
            EXPECT_TRUE(gui::WaitUntil([] { return !Form2->WebBrowser1->Busy(); }));
        }
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(gui::FindWindows("^Tarvo$"), std::vector<std::string>{id});
        EXPECT_TRUE(WindowAt(id, Bounds(192, 108, 1536, 864)));
    }
    gui::Screenshot("game-window-error-page");
}

} // namespace

// What a page asks of the program, as a player meets it: new windows from a link with a target
// and from window.open, script dialogs in the program's language, and downloads that ask
// first. The launcher runs as a player starts it, under a real window manager; input goes
// through xdotool.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A login page that one click anywhere on it acts on.
std::string ClickPage(const std::string &onClick) {
    // The onClick text is pasted unescaped into the handler's body, so a test can pass several
    // statements and call report() from them. report() sends its value as an image request the
    // server records, percent-encoded so that an equals sign inside it survives: report('c1=true')
    // asks for /report?v=c1%3Dtrue and the test reads back "c1=true". The fixed div covers the
    // whole viewport, so the exact spot clicked doesn't matter.
    return "<!DOCTYPE html><html><head><title>login</title></head><body style=\"margin:0\">"
           "<div id=a style=\"position:fixed;left:0;top:0;width:100%;height:100%\"></div>"
           "<script>function report(v){new Image().src='/report?v='+encodeURIComponent(v);}"
           "document.getElementById('a').onclick=function(){" +
           onClick + "};</script></body></html>";
}

// With newWindow false the target attribute is left out and the link is followed in the launcher's
// own page, which is what the download tests want. The href goes in unescaped, so it must not
// contain a double quote.
std::string LinkPage(const std::string &href, bool newWindow = true) {
    return std::string("<!DOCTYPE html><html><head><title>login</title></head>"
                       "<body style=\"margin:0\"><a ") +
           (newWindow ? "target=\"_blank\" " : "") + "href=\"" + href +
           "\" style=\"display:block;position:fixed;left:0;top:0;width:100%;height:100%\">"
           "open</a></body></html>";
}

// Drives one launcher process per test. A test sets up its pages first, through ServeLogin or the
// server directly, then calls Start, because the launcher asks for the login page as it comes up.
// After that it clicks, and judges the outcome by windows found by title and by what the page
// sends to /report.
class PageRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // window manager to place and activate its windows.
        ASSERT_TRUE(wm.Ready());
        // A page opened in a new window closes itself at the player's click.
        server.Route("", "/popup.html", "text/html",
                     "<!DOCTYPE html><html><head><title>Popup Page</title></head>"
                     "<body style=\"margin:0\"><div onclick=\"window.close()\" "
                     "style=\"position:fixed;left:0;top:0;width:100%;height:100%\">x</div>"
                     "</body></html>");
    }
    void ServeLogin(const std::string &html) {
        server.Route("", "/tarvessa/login.html", "text/html", html);
    }
    ::testing::AssertionResult Start() {
        // Kept in the fixture rather than in a local, so that the tests can read its Stderr, Home
        // and Exited after Start returns.
        launcher = std::make_unique<gui::LauncherProcess>(83, server.ProxyUrl());
        auto w = gui::WaitForLauncher();
        if (!w)
            return ::testing::AssertionFailure() << "no launcher\n" << launcher->Stderr();
        // The geometry is taken once: ClickPageArea works from these coordinates, so they hold as
        // long as the launcher's window isn't moved.
        window = *w;
        // The outcome of this wait isn't judged; success from Start means that the launcher's
        // window appeared.
        server.WaitForPath("/tarvessa/login.html", 20s);
        // The request reaching the server comes before the page is parsed and drawn. The pause
        // gives the click handler or link time to exist before the first click.
        gui::Pump(1500ms);
        return ::testing::AssertionSuccess();
    }
    // A click in the launcher's page.
    void ClickPageArea() { gui::ClickAt(window.g.x + 370 + 300, window.g.y + 195 + 150); }

    // Polls until a window's title matches, and gives the first match if there are several. The
    // titles are patterns, hence the ^ and $ in the callers; nothing is returned once the timeout
    // has passed.
    std::optional<std::string> WaitForWindow(const std::string &title,
                                             std::chrono::milliseconds timeout = 10s) {
        std::optional<std::string> id;
        gui::WaitUntil(
            [&] {
                auto ids = gui::FindWindows(title);
                if (!ids.empty())
                    id = ids.front();
                return id.has_value();
            },
            timeout);
        return id;
    }
    // Keys for the window with that title, once it has the focus.
    bool KeysTo(const std::string &title, const std::string &keys) {
        // False means that no such window appeared. True says that the keys were sent, not that
        // they did anything, so callers check the effect themselves.
        auto id = WaitForWindow(title);
        if (!id)
            return false;
        gui::Xdo("windowactivate --sync " + *id);
        gui::Pump(300ms);
        // The keys are xdotool key names separated by spaces and pressed one after another: "alt+n
        // Return" is a chord and then Enter.
        gui::Xdo("key --delay 80 " + keys);
        return true;
    }
    std::optional<std::string> Report(std::chrono::milliseconds timeout = 10s) {
        auto r = server.WaitForPath("/report?v=", timeout);
        if (!r)
            return std::nullopt;
        // Forgets the report just read, so that the next call waits for a new one instead of
        // finding the old one again. It drops the other recorded requests as well, so anything
        // counted from server.Requests() afterwards starts from here.
        server.Clear();
        return r->QueryParam("v");
    }

    // Members are destroyed in reverse order, so the launcher goes before the server and the
    // window manager it depends on. Keep it declared after both.
    desk::WindowManager wm;
    LoopbackServer server;
    std::unique_ptr<gui::LauncherProcess> launcher;
    gui::Window window;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// New windows.

TEST_F(PageRequestsTest, LinkWithATargetOpensAUsableWindowThatCloses) {
    ServeLogin(LinkPage("/popup.html"));
    ASSERT_TRUE(Start());
    ClickPageArea();
    auto id = WaitForWindow("^Popup Page$");
    ASSERT_TRUE(id) << launcher->Stderr();
    gui::Pump(1s);
    auto g = gui::WindowGeometry(*id);
    ASSERT_TRUE(g);
    gui::Screenshot("page-link-new-window");
    // The portal windows' size, not the engine's 100 x 100.
    EXPECT_EQ(g->width, 1024);
    EXPECT_EQ(g->height, 720);
    // Lands on the popup's full-size div, whose handler calls window.close(). The window going
    // away shows both that it takes input and that a page may close it.
    gui::ClickAt(g->x + 200, g->y + 200);
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Popup Page$").empty(); }, 10s));
    EXPECT_FALSE(launcher->Exited());
}

TEST_F(PageRequestsTest, WindowOpenGetsTheSizeAskedForOrThePortalSize) {
    // One window for each click: the first asks for a size, the second for none.
    ServeLogin(ClickPage("if(!window.n){window.n=1;"
                         "window.open('/popup.html','','width=500,height=400');}"
                         "else window.open('/popup.html?plain','_blank');"));
    ASSERT_TRUE(Start());
    ClickPageArea();
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Popup Page$").size() >= 1; }, 10s))
        << launcher->Stderr();
    // The first popup may lie over the launcher. Without this the second click could hit the popup
    // and close it instead of reaching the login page.
    gui::Xdo("windowactivate --sync " + window.id);
    ClickPageArea();
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Popup Page$").size() >= 2; }, 10s))
        << launcher->Stderr();
    gui::Pump(1s);
    std::vector<std::pair<int, int>> sizes;
    for (const auto &id : gui::FindWindows("^Popup Page$"))
        if (auto g = gui::WindowGeometry(id))
            sizes.push_back({g->width, g->height});
    // The order in which windows are found isn't relied on. Pairs sort by width first, which puts
    // 500 x 400 ahead of 1024 x 720.
    std::sort(sizes.begin(), sizes.end());
    // Fatal, because the next lines index both entries. A window whose geometry couldn't be read
    // was left out above and shows up here as a missing one.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], std::make_pair(500, 400));
    EXPECT_EQ(sizes[1], std::make_pair(1024, 720));
}

// burst() counts the window.open calls that returned a window. Every call uses a window name of
// its own, since a repeated name would reuse the open window and hide an extra one; Date.now() in
// the tag keeps the second click's names apart from the first's.
TEST_F(PageRequestsTest, AHostilePageOpensNoWindowWithoutAClickAndOneForEachClick) {
    // The page asks for twenty windows as it loads, by window.open and by a script's click on
    // a link with a target, and two hundred at each click of the player's.
    server.Route("", "/tarvessa/login.html", "text/html",
                 "<!DOCTYPE html><html><head><title>login</title></head><body style=\"margin:0\">"
                 "<a id=l target=_blank href='/popup.html?link'></a>"
                 "<div id=a style=\"position:fixed;left:0;top:0;width:100%;height:100%\"></div>"
                 "<script>function report(v){new Image().src='/report?v='+encodeURIComponent(v);}"
                 "function burst(n,tag){var got=0;for(var i=0;i<n;i++)"
                 "if(window.open('/popup.html?'+tag+i,'w'+tag+i))got++;return got;}"
                 "var early=burst(10,'load');for(var i=0;i<10;i++)"
                 "document.getElementById('l').click();"
                 "setTimeout(function(){report('load:'+(early+burst(0,'')))},300);"
                 "document.getElementById('a').onclick=function(){"
                 "report('click:'+burst(200,'click'+Date.now()+'-'))};</script></body></html>");
    ASSERT_TRUE(Start());
    // Compares the path without its query, so /popup.html?link and /popup.html?load3 both count.
    auto asked = [&] {
        int n = 0;
        for (const RecordedRequest &r : server.Requests())
            n += r.Path == "/popup.html";
        return n;
    };
    // Covers the ten window.open calls. The ten scripted link clicks return nothing to the page,
    // so they are checked through the windows and requests counted next.
    EXPECT_EQ(Report(), "load:0");
    gui::Pump(1s);
    const int windowsWithoutAClick = int(gui::FindWindows("^Popup Page$").size());
    // Report has just emptied the server's list, so this counts popup loads recorded since then.
    const int loadsWithoutAClick = asked();
    EXPECT_EQ(windowsWithoutAClick, 0);
    EXPECT_EQ(loadsWithoutAClick, 0);

    // Popups stay open between rounds, so the expected total equals the click number: one after
    // the first click, two after the second.
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        // Brings the launcher above the popup from the previous round, which would close if it
        // took the click.
        gui::Xdo("windowactivate --sync " + window.id);
        ClickPageArea();
        EXPECT_EQ(Report(), "click:1");
        ASSERT_TRUE(gui::WaitUntil(
            [&] { return int(gui::FindWindows("^Popup Page$").size()) >= click; }, 10s));
        // The wait above ends as soon as enough windows exist. This pause gives surplus ones time
        // to appear before the exact count.
        gui::Pump(1500ms);
        EXPECT_EQ(int(gui::FindWindows("^Popup Page$").size()), click);
    }
    std::fprintf(stderr,
                 "[ MEASURE  ] windows: %d without a click (20 asked), %zu after two "
                 "clicks (400 asked)\n",
                 windowsWithoutAClick, gui::FindWindows("^Popup Page$").size());
    EXPECT_FALSE(launcher->Exited());
}

// ---------------------------------------------------------------------------------------------
// Script dialogs.

TEST_F(PageRequestsTest, AlertConfirmAndPromptSpeakChineseAndAnswerThePage) {
    // Each report is followed by another dialog, which holds the script until it is answered. The
    // next report therefore can't arrive before the test has read this one, and Report's clearing
    // loses nothing.
    ServeLogin(ClickPage("alert('hi');report('alerted');"
                         "report('c1=' + confirm('sure?'));report('c2=' + confirm('again?'));"
                         "report('p=' + prompt('name?', ''));"));
    ASSERT_TRUE(Start());
    ClickPageArea();
    // Waited for separately so that the screenshot is taken while the alert is still open; KeysTo
    // then finds the same window again.
    ASSERT_TRUE(WaitForWindow("^网页消息$")) << launcher->Stderr();
    gui::Screenshot("page-alert");
    ASSERT_TRUE(KeysTo("^网页消息$", "Return"));
    EXPECT_EQ(Report(), "alerted");
    ASSERT_TRUE(KeysTo("^网页确认$", "Return"));
    EXPECT_EQ(Report(), "c1=true");
    ASSERT_TRUE(KeysTo("^网页确认$", "Escape"));
    EXPECT_EQ(Report(), "c2=false");
    ASSERT_TRUE(WaitForWindow("^网页输入$"));
    // Each letter is a key name of its own, so the spaces aren't typed and the prompt receives
    // "player".
    ASSERT_TRUE(KeysTo("^网页输入$", "p l a y e r Return"));
    EXPECT_EQ(Report(), "p=player");
}

TEST_F(PageRequestsTest, ThePlayerStopsALoopOfAlerts) {
    ServeLogin(ClickPage("for(var i=0;i<1000;i++)alert('loop '+i);report('done');"));
    ASSERT_TRUE(Start());
    ClickPageArea();
    ASSERT_TRUE(KeysTo("^网页消息$", "Return")) << launcher->Stderr();
    // The second dialog offers the choice; Alt+N takes it.
    gui::Pump(500ms);
    // Both alerts carry the same title; the pause above lets the first one go, so that these keys
    // reach the second.
    ASSERT_TRUE(KeysTo("^网页消息$", "alt+n Return"));
    // The page reports this after its loop of 1000 alerts. Getting here after answering two means
    // the other 998 were never put to the player.
    EXPECT_EQ(Report(), "done");
    gui::Pump(500ms);
    EXPECT_TRUE(gui::FindWindows("^网页消息$").empty());
}

// ---------------------------------------------------------------------------------------------
// Downloads.

TEST_F(PageRequestsTest, ADownloadAsksFirstAndSavesWholeUnderAFreeName) {
    // 50000 numbered lines make 538890 bytes. As no two lines are alike, a missing, repeated or
    // misplaced piece changes the content and fails the comparison below.
    std::string body;
    for (int i = 0; i < 50000; ++i)
        body += "line " + std::to_string(i) + "\n";
    server.RouteHandler("", "/client.zip", [&](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.ContentType = "application/octet-stream";
        r.Body = body;
        r.Headers = {{"Content-Disposition", "attachment; filename=\"../client.zip\""}};
        return r;
    });
    // Without a target the click stays in the launcher's page. A download doesn't replace that
    // page, so the same link can be clicked again for each round.
    ServeLogin(LinkPage("/client.zip", false));
    ASSERT_TRUE(Start());
    const fs::path downloads = fs::path(launcher->Home()) / "Downloads";
    // Gives an empty list when the folder doesn't exist, as after a cancelled download. Sorted,
    // because directory iteration has no fixed order.
    auto files = [&] {
        std::vector<std::string> names;
        if (fs::exists(downloads))
            for (auto &e : fs::directory_iterator(downloads))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // A file that can't be opened reads as an empty string, which then fails the comparison with
    // the body.
    auto read = [](const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };

    // Cancel: nothing is written anywhere.
    ClickPageArea();
    ASSERT_TRUE(WaitForWindow("^下载文件$")) << launcher->Stderr();
    gui::Screenshot("download-question");
    ASSERT_TRUE(KeysTo("^下载文件$", "Escape"));
    // There is no event to wait for when nothing should happen, so a late write gets a fixed time
    // to show itself.
    gui::Pump(2s);
    EXPECT_TRUE(files().empty());
    // The home folder is where "../client.zip" would land if the name sent by the server were
    // followed from Downloads.
    EXPECT_FALSE(fs::exists(fs::path(launcher->Home()) / "client.zip"));

    // Save: the whole file in Downloads, and the finish is shown.
    for (const char *expected : {"client.zip", "client (1).zip"}) {
        ClickPageArea();
        ASSERT_TRUE(KeysTo("^下载文件$", "alt+s"));
        // The finish window comes first: reading the file before it could catch a half-written
        // download.
        ASSERT_TRUE(WaitForWindow("^下载完成$", 20s)) << launcher->Stderr();
        EXPECT_EQ(read(downloads / expected), body) << expected;
        ASSERT_TRUE(KeysTo("^下载完成$", "Escape"));
        gui::Pump(500ms);
    }
    // The exact list also rules out leftover partial files. A space sorts before a full stop, so
    // "client (1).zip" comes first.
    EXPECT_EQ(files(), (std::vector<std::string>{"client (1).zip", "client.zip"}));
}

// The game window's page opens its new windows by the same rule.
TEST_F(PageRequestsTest, LinkWithATargetInTheGameWindowOpensAUsableWindow) {
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path == "/play") {
            resp.Body = "<!DOCTYPE html><html><head><title>Tarvessa Play</title></head>"
                        "<body style=\"margin:0\"><a target=\"_blank\" href=\"/popup.html\" "
                        "style=\"display:block;position:fixed;left:0;top:0;width:100%;"
                        "height:100%\">game</a></body></html>";
            return resp;
        }
        // The login page hands the game over once it has loaded.
        resp.Body = "<!DOCTYPE html><html><body>login<form id=f method=get action=\""
                    "client://loadgame|http://game.tarvessa.example/play?openmode=1\"></form>"
                    "<script>addEventListener('load',function(){setTimeout(function(){"
                    "document.getElementById('f').submit();},300);});</script></body></html>";
        return resp;
    });
    // Start isn't used because it records the launcher's window for clicking, while here the click
    // belongs in the game window.
    launcher = std::make_unique<gui::LauncherProcess>(83, server.ProxyUrl());
    std::optional<gui::Geometry> game;
    ASSERT_TRUE(gui::WaitUntil(
        [&] {
            // Title alone isn't enough: a window narrower than 800 pixels with the same title is
            // passed over.
            for (const auto &id : gui::FindWindows("^Tarvo$"))
                if (auto g = gui::WindowGeometry(id); g && g->width >= 800)
                    game = g;
            return game.has_value();
        },
        40s))
        << launcher->Stderr();
    server.WaitForPath("/play", 20s);
    gui::Pump(2s);
    // The link fills the game's page, so the middle of the window hits it without knowing where
    // the page begins.
    gui::ClickAt(game->x + game->width / 2, game->y + game->height / 2);
    auto id = WaitForWindow("^Popup Page$");
    ASSERT_TRUE(id) << launcher->Stderr();
    gui::Pump(1s);
    auto g = gui::WindowGeometry(*id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 1024);
    EXPECT_EQ(g->height, 720);
    gui::ClickAt(g->x + 200, g->y + 200);
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Popup Page$").empty(); }, 10s));
}

// A page that starts several downloads at once gets one question at a time.
TEST_F(PageRequestsTest, ALongDownloadNameKeepsItsExtensionAndItsQuestionFitsTheScreen) {
    // 294 bytes: 98 Chinese characters and ".exe" would be 298; 290 letters and ".exe" is 294.
    const std::string name = std::string(290, 'n') + ".exe";
    server.RouteHandler("", "/setup", [&](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.ContentType = "application/octet-stream";
        r.Body = "MZ";
        r.Headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}};
        return r;
    });
    ServeLogin(LinkPage("/setup", false));
    ASSERT_TRUE(Start());
    ClickPageArea();
    auto id = WaitForWindow("^下载文件$");
    ASSERT_TRUE(id) << launcher->Stderr();
    gui::Pump(800ms);
    auto g = gui::WindowGeometry(*id);
    ASSERT_TRUE(g);
    gui::Screenshot("download-long-name");
    // A search depth of 0 stops at the root window, whose geometry is the screen's size. If it
    // can't be read, the check below falls back to a width of 1920.
    const auto screen = gui::WindowGeometry(gui::Xdo("search --maxdepth 0 ''"));
    std::fprintf(stderr, "[ MEASURE  ] question box %d x %d for a %zu-byte name\n", g->width,
                 g->height, name.size());
    // Well inside the smallest screen a player has it on, and inside this one.
    EXPECT_LE(g->width, 1000);
    // Checked together with the right edge, since a box of acceptable width could still hang off
    // either side.
    EXPECT_GE(g->x, 0);
    EXPECT_LE(g->x + g->width, screen ? screen->width : 1920);
    ASSERT_TRUE(KeysTo("^下载文件$", "alt+s"));
    ASSERT_TRUE(WaitForWindow("^下载完成$", 20s)) << launcher->Stderr();
    const fs::path downloads = fs::path(launcher->Home()) / "Downloads";
    std::vector<std::string> saved;
    for (auto &e : fs::directory_iterator(downloads))
        saved.push_back(e.path().filename().string());
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(saved.size(), 1u);
    // 196 letters and the four bytes of ".exe" make 200: the 294-byte name is shortened in its
    // stem and the extension stays whole.
    EXPECT_EQ(saved[0], std::string(196, 'n') + ".exe");
    ASSERT_TRUE(KeysTo("^下载完成$", "Escape"));
}

TEST_F(PageRequestsTest, DownloadsAreAskedAboutOneAtATime) {
    server.RouteHandler("", "/patch.bin", [](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.ContentType = "application/octet-stream";
        r.Body = std::string(4096, 'p');
        r.Headers = {{"Content-Disposition", "attachment; filename=\"patch.bin\""}};
        return r;
    });
    // Three hidden frames ask for the file in one click; the differing queries make them three
    // separate addresses.
    ServeLogin(ClickPage("for(var i=0;i<3;i++){var f=document.createElement('iframe');"
                         "f.style.display='none';f.src='/patch.bin?'+i;"
                         "document.body.appendChild(f);}"));
    ASSERT_TRUE(Start());
    ClickPageArea();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitForWindow("^下载文件$")) << "question " << i << "\n" << launcher->Stderr();
        // Gives a second question time to open beside the first, so that the count of one means
        // something.
        gui::Pump(800ms);
        EXPECT_EQ(gui::FindWindows("^下载文件$").size(), 1u) << "question " << i;
        ASSERT_TRUE(KeysTo("^下载文件$", "Escape"));
        gui::Pump(500ms);
    }
    gui::Pump(1s);
    EXPECT_TRUE(gui::FindWindows("^下载文件$").empty());
    // Declining all three must not even create the folder.
    EXPECT_FALSE(fs::exists(fs::path(launcher->Home()) / "Downloads"));
}

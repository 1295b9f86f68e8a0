// Pages whose web-content process dies come back: the test kills the process behind a view
// (found from the view itself), and the window reloads its page once, then, after a second
// kill soon after, shows a page of its own with a button that tries again. A page that stops
// answering is treated the same way. Both windows live in this process.

#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// All web traffic goes to the test's loopback server.
const auto *const kGtk = gui::AddInProcessEnvironment(new gui::ProxiedEnvironment("crash-test"));

// The processes below this one, with their resident memory in kB.
std::map<int, long> DescendantMemory() {
    std::map<int, int> parent;
    for (const auto &e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        int ppid = 0;
        rest >> state >> ppid;
        parent[std::stoi(name)] = ppid;
    }
    std::map<int, long> out;
    const int self = getpid();
    for (const auto &[pid, ppid] : parent) {
        int p = ppid;
        for (int depth = 0; p > 1 && p != self && depth < 16; ++depth)
            p = parent.count(p) ? parent[p] : 0;
        if (p != self)
            continue;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        long rss = 0;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                rss = std::atol(line.c_str() + 6);
        out[pid] = rss;
    }
    return out;
}

// The web-content process behind a view. The engine offers no call that names it, so the
// view's own page marks it: it takes 160 MB at once, and the one process below this one that
// grows by that much is the view's.
int WebProcessOf(TWebBrowser *browser) {
    const auto before = DescendantMemory();
    browser->ExecScript("window.__mark = new Uint8Array(160 << 20).fill(7);");
    int found = 0;
    gui::WaitUntil(
        [&] {
            for (const auto &[pid, rss] : DescendantMemory()) {
                auto was = before.find(pid);
                if (was != before.end() && rss - was->second > 120 * 1024) {
                    found = pid;
                    return true;
                }
            }
            return false;
        },
        20s);
    if (found)
        browser->ExecScript("window.__mark = null;");
    return found;
}

constexpr const char *kPage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                              "<title>page</title></head><body style=\"background:#335\">page"
                              "</body></html>";
// "页面出错了", the title of the window's own page.
const std::string kCrashTitle = "\xE9\xA1\xB5\xE9\x9D\xA2\xE5\x87\xBA\xE9\x94\x99\xE4\xBA\x86";

class CrashTest : public gui::FormsTest {
protected:
    void SetUp() override {
        kGtk->Server().Clear();
        kGtk->Server().Route("", "/page", "text/html; charset=utf-8", kPage);
        MakeForms(0);
    }

    int Requests(const std::string &host, const std::string &path) {
        int n = 0;
        for (const auto &r : kGtk->Server().Requests())
            n += r.Host == host && r.Path == path;
        return n;
    }
    bool WaitForRequests(const std::string &host, const std::string &path, int count) {
        return kGtk->Server().WaitFor([&](const auto &) { return Requests(host, path) >= count; },
                                      30s, LoopbackServer::Pump::DefaultContext);
    }
};

TEST_F(CrashTest, AKilledPageReloadsOnceThenShowsItsOwnPageWithATryAgainButton) {
    struct Row {
        const char *name;
        const char *host;
        std::function<TWebBrowser *()> open; // shows the window with its page
    };
    const Row rows[] = {
        {"launcher", "login.lanternfall.example",
         [] {
             Form1->Show();
             Form1->Edit1->SetText("http://login.lanternfall.example/page");
             Form1->Button1Click(nullptr);
             return Form1->WebBrowser1;
         }},
        {"game window", "game.lanternfall.example",
         [] {
             Form1->Hide();
             Form2->Show();
             Form2->StartGameUrl(83, "http://game.lanternfall.example/page");
             return Form2->WebBrowser1;
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string address = std::string("http://") + row.host + "/page";
        TWebBrowser *browser = row.open();
        ASSERT_TRUE(WaitForRequests(row.host, "/page", 1));
        ASSERT_TRUE(gui::WaitUntil([&] { return browser->DocumentTitle() == "page"; }, 20s));

        // First kill: the page is loaded again, from the same address.
        int pid = WebProcessOf(browser);
        ASSERT_GT(pid, 0) << "no process grew when the page took memory";
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        EXPECT_TRUE(WaitForRequests(row.host, "/page", 2)) << "the page was not loaded again";
        EXPECT_TRUE(gui::WaitUntil(
            [&] { return browser->DocumentTitle() == "page" && !browser->Busy(); }, 20s));
        EXPECT_EQ(browser->LocationURL(), address);

        // Second kill soon after: the window's own page, and no further request.
        pid = WebProcessOf(browser);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        EXPECT_TRUE(gui::WaitUntil([&] { return browser->DocumentTitle() == kCrashTitle; }, 20s))
            << browser->DocumentTitle();
        gui::Pump(1500ms);
        EXPECT_EQ(Requests(row.host, "/page"), 2);
        gui::Screenshot(std::string("crash-page-") + (row.host[0] == 'l' ? "launcher" : "game"));

        // The button in the middle of the page tries again, as a player clicks it.
        const TPoint origin = browser->ClientOrigin();
        gui::ClickAt(origin.x + browser->Width() / 2, origin.y + browser->Height() / 2);
        EXPECT_TRUE(WaitForRequests(row.host, "/page", 3)) << "the button did not try again";
        EXPECT_TRUE(gui::WaitUntil([&] { return browser->DocumentTitle() == "page"; }, 20s));
        EXPECT_EQ(browser->LocationURL(), address);
    }
}

TEST_F(CrashTest, EveryWindowComesBackWhenTheProcessBehindThemEnds) {
    // After a hand-off the launcher is hidden with its page still loaded, the game window
    // shows the game, and a portal window the login page opened is still up. All of them may
    // draw from one web process; ending whatever is behind them brings each back on its own
    // address, once.
    Form1->Edit1->SetText("http://login.lanternfall.example/page");
    Form1->Button1Click(nullptr);
    ASSERT_TRUE(gui::WaitUntil(
        [] { return Form1->WebBrowser1->DocumentTitle() == "page" && !Form1->WebBrowser1->Busy(); },
        20s));
    Form1->RunPageScript("window.open('http://portal.lanternfall.example/page','_blank',"
                         "'left=1500,top=700,width=300,height=200')");
    ASSERT_TRUE(WaitForRequests("portal.lanternfall.example", "/page", 1));
    GtkWindow *portal = nullptr;
    ASSERT_TRUE(gui::WaitUntil([&] {
        GList *all = gtk_window_list_toplevels();
        for (GList *w = all; w; w = w->next)
            if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), "page") == 0)
                portal = GTK_WINDOW(w->data);
        g_list_free(all);
        return portal != nullptr;
    }));
    Form2->Show();
    Form2->StartGameUrl(83, "http://game.lanternfall.example/page");
    for (TWebBrowser *b : {Form1->WebBrowser1, Form2->WebBrowser1})
        ASSERT_TRUE(
            gui::WaitUntil([&] { return b->DocumentTitle() == "page" && !b->Busy(); }, 20s));
    std::set<int> pids;
    for (TWebBrowser *b : {Form1->WebBrowser1, Form2->WebBrowser1}) {
        const int pid = WebProcessOf(b);
        ASSERT_GT(pid, 0);
        pids.insert(pid);
    }
    for (int pid : pids)
        ASSERT_EQ(kill(pid, SIGKILL), 0);
    for (const char *host :
         {"login.lanternfall.example", "game.lanternfall.example", "portal.lanternfall.example"})
        EXPECT_TRUE(WaitForRequests(host, "/page", 2)) << host;
    for (TWebBrowser *b : {Form1->WebBrowser1, Form2->WebBrowser1})
        EXPECT_TRUE(
            gui::WaitUntil([&] { return b->DocumentTitle() == "page" && !b->Busy(); }, 20s));
    EXPECT_EQ(Form1->WebBrowser1->LocationURL(), "http://login.lanternfall.example/page");
    EXPECT_EQ(Form2->WebBrowser1->LocationURL(), "http://game.lanternfall.example/page");
    gui::Pump(1s);
    for (const char *host :
         {"login.lanternfall.example", "game.lanternfall.example", "portal.lanternfall.example"})
        EXPECT_EQ(Requests(host, "/page"), 2) << host;
    gtk_widget_destroy(GTK_WIDGET(portal));
}

TEST_F(CrashTest, AHungGamePageIsEndedAndLoadedAgain) {
    // The first answer never stops running script; the second is an ordinary page.
    int served = 0;
    kGtk->Server().RouteHandler("", "/hang", [&](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.Body = served++ == 0 ? "<!DOCTYPE html><title>hang</title><body>hang<script>"
                                 "setTimeout(function(){for(;;){}},500)</script>"
                               : kPage;
        return r;
    });
    Form2->Show();
    Form2->StartGameUrl(83, "http://game.lanternfall.example/hang");
    ASSERT_TRUE(WaitForRequests("game.lanternfall.example", "/hang", 1));
    gui::Pump(1500ms);
    // The engine notices a page that does not answer when it has something for it: the player
    // clicks into the frozen game and presses keys now and then (keys are what the engine
    // waits on an answer for).
    const TPoint origin = Form2->WebBrowser1->ClientOrigin();
    gui::MoveTo(origin.x + 200, origin.y + 200);
    auto lastPoke = std::chrono::steady_clock::now() - 10s;
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
            if (std::chrono::steady_clock::now() - lastPoke > 2s) {
                gui::Xdo("click 1");
                gui::Xdo("key a");
                lastPoke = std::chrono::steady_clock::now();
            }
            return Requests("game.lanternfall.example", "/hang") >= 2;
        },
        60s))
        << "the hung page was never loaded again";
    EXPECT_TRUE(gui::WaitUntil([] { return Form2->WebBrowser1->DocumentTitle() == "page"; }, 20s));
}

} // namespace

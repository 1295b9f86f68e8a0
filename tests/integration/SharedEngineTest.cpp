// Two browser controls in two windows, as the launcher and the game window have them: the
// pages of both come from one web process, and what a page's frames report reaches only the
// control that shows the page.

#include "controls/WebBrowser.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

const auto *const kGtk =
    gui::AddInProcessEnvironment(new gui::InProcessEnvironment("shared-engine"));

// The web processes among this process's descendants (the sandbox puts its own processes in
// between).
int WebProcessCount() {
    std::map<pid_t, pid_t> parent;
    std::map<pid_t, std::string> name;
    if (DIR *d = opendir("/proc")) {
        while (dirent *e = readdir(d)) {
            const pid_t pid = pid_t(std::atoi(e->d_name));
            if (pid <= 0)
                continue;
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(in, line))
                continue;
            const size_t open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            std::string state;
            long ppid = 0;
            rest >> state >> ppid;
            if (state == "Z")
                continue;
            parent[pid] = pid_t(ppid);
            name[pid] = line.substr(open + 1, close - open - 1);
        }
        closedir(d);
    }
    int count = 0;
    for (const auto &[pid, comm] : name) {
        if (comm.rfind("WebKitWebProces", 0) != 0)
            continue;
        for (pid_t p = parent[pid]; p > 1 && parent.count(p); p = parent[p])
            if (p == getpid()) {
                ++count;
                break;
            }
    }
    return count;
}

// A window with a browser control that keeps what its frames reported.
struct Window {
    explicit Window(const char *caption) {
        Form = new TForm(nullptr);
        Form->SetCaption(caption);
        Form->SetBounds(0, 0, 400, 300);
        Browser = new TWebBrowser(Form);
        Browser->SetBounds(0, 0, 400, 300);
        Browser->SetParent(Form);
        Browser->OnNavigateComplete2 = [this](TObject *, const TWebFrame &f,
                                              const std::string &url) {
            if (!f.IsTop)
                Frames.insert(url);
        };
        Browser->OnDocumentComplete = [this](TObject *, const TWebFrame &f,
                                             const std::string &url) {
            if (f.IsTop)
                Done = url;
            else
                Frames.insert(url);
        };
    }
    ~Window() {
        Browser->OnNavigateComplete2 = nullptr;
        Browser->OnDocumentComplete = nullptr;
        delete Form;
    }
    TForm *Form;
    TWebBrowser *Browser;
    std::string Done;
    std::set<std::string> Frames;
};

// Runs first: the wait below happens once per program run, at start-up.
TEST(SharedEngineTest, ASecondWindowsBlankPageWaitsForTheFirstButNeverReplacesARealPage) {
    LoopbackServer server;
    server.Route("", "/b.html", "text/html", "<title>b</title>b");
    TApplication app;
    Window first("first"), second("second"), third("third");
    first.Form->Show();
    // The first window only ever shows a blank page, as the launcher does without a start
    // page; the others ask for theirs at once, as the game window does when it is made.
    first.Browser->Navigate("about:blank");
    second.Browser->Navigate("about:blank");
    third.Browser->Navigate("about:blank");
    // A hand-off right away: the real page is what the window shows, then and later.
    third.Browser->Navigate(server.Url("/b.html"));
    ASSERT_TRUE(gui::WaitUntil([&] { return first.Done == "about:blank"; }, 30s));
    ASSERT_TRUE(gui::WaitUntil([&] { return third.Done == server.Url("/b.html"); }, 30s));
    // The blank page of the second window comes a little later, but it comes.
    EXPECT_TRUE(gui::WaitUntil([&] { return second.Done == "about:blank"; }, 10s));
    EXPECT_TRUE(second.Browser->HasDocument());
    gui::Pump(4s);
    EXPECT_EQ(third.Browser->LocationURL(), server.Url("/b.html"));
    EXPECT_EQ(third.Done, server.Url("/b.html"));
}

TEST(SharedEngineTest, TwoBrowsersShareOneWebProcessAndEachHearsOnlyItsOwnFrames) {
    LoopbackServer server;
    for (const char *side : {"a", "b"}) {
        const std::string s = side;
        server.Route("", "/" + s + ".html", "text/html",
                     "<title>" + s + "</title><iframe src=\"/" + s + "-frame.html\"></iframe>");
        server.Route("", "/" + s + "-frame.html", "text/html", "frame " + s);
    }
    TApplication app;
    Window first("first"), second("second");
    first.Form->Show();
    // The second window stays hidden, as the game window does until the hand-off.
    first.Browser->Navigate(server.Url("/a.html"));
    second.Browser->Navigate(server.Url("/b.html"));
    ASSERT_TRUE(gui::WaitUntil(
        [&] {
            return first.Done == server.Url("/a.html") && second.Done == server.Url("/b.html") &&
                   first.Frames.count(server.Url("/a-frame.html")) &&
                   second.Frames.count(server.Url("/b-frame.html"));
        },
        30s))
        << "first: " << first.Done << ", second: " << second.Done;
    gui::Pump(500ms);

    EXPECT_EQ(first.Frames, std::set<std::string>{server.Url("/a-frame.html")});
    EXPECT_EQ(second.Frames, std::set<std::string>{server.Url("/b-frame.html")});
    EXPECT_EQ(WebProcessCount(), 1);
}

// The launcher asks for its start page right behind its blank page, and dresses a page once
// it completes while the browser is not busy: the blank page's completion must find the
// browser busy with the start page, not idle.
TEST(SharedEngineTest, APageAskedForBehindTheBlankPageKeepsTheBrowserBusyUntilItHasLoaded) {
    LoopbackServer server;
    server.Route("", "/next.html", "text/html", "<title>next</title>next");
    TApplication app;
    Window w("queued"); // the program's only view: it starts on its blank page at once
    std::vector<std::pair<std::string, bool>> completions; // address, busy at its completion
    w.Browser->OnDocumentComplete = [&](TObject *, const TWebFrame &f, const std::string &url) {
        if (f.IsTop)
            completions.emplace_back(url, w.Browser->Busy());
    };
    w.Form->Show();
    w.Browser->Navigate(server.Url("/next.html"));
    ASSERT_TRUE(gui::WaitUntil([&] { return w.Browser->DocumentTitle() == "next"; }, 30s));
    gui::Pump(300ms);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0], std::make_pair(std::string("about:blank"), true));
    EXPECT_FALSE(completions[1].second);
    EXPECT_FALSE(w.Browser->Busy());
}

} // namespace

// No network for the operator's site: a refused connection, a name that does not resolve and
// a server that takes the connection and never answers. The launcher and the game window show
// a page of our own that says what failed, readably; the launcher stays movable and closable,
// and GO, a reload or the page's retry button works once the site answers. Both
// windows live in this process, in a network namespace of its own with nothing but loopback
// where the machine allows it, so that a name lookup never leaves the machine.

#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

bool gLoopbackOnly = false;

class GtkEnvironment : public gui::InProcessEnvironment {
public:
    GtkEnvironment() : InProcessEnvironment("network-test") {}

protected:
    // Before any thread or helper process exists, so that all of them stay inside.
    void BeforeBackend() override {
        gLoopbackOnly =
            unshare(CLONE_NEWNET) == 0 && std::system("ip link set lo up 2>/dev/null") == 0;
    }
};
const auto *const kGtk = gui::AddInProcessEnvironment(new GtkEnvironment);

// A socket on a free loopback port. Listening, it takes connections and never answers;
// closed, the port refuses them.
class Port {
public:
    explicit Port(bool listening) {
        FFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        bind(FFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(FFd, reinterpret_cast<sockaddr *>(&a), &len);
        FPort = ntohs(a.sin_port);
        if (listening)
            listen(FFd, 16);
        else
            Close();
    }
    ~Port() { Close(); }
    void Close() {
        if (FFd >= 0)
            close(FFd);
        FFd = -1;
    }
    uint16_t Number() const { return FPort; }

private:
    int FFd = -1;
    uint16_t FPort = 0;
};

// The error page's title, in Simplified and in Traditional Chinese.
bool ErrorTitle(const std::string &title) {
    return title == "无法打开页面" || title == "無法開啟頁面";
}

// What a page shows, read by a script that puts it in the title, where the test can read it.
std::string PageAnswer(TWebBrowser *b, const std::string &expression) {
    static int asked = 0;
    const std::string mark = "answer" + std::to_string(++asked) + ":";
    b->ExecScript("document.title='" + mark + "'+String(" + expression + ");");
    std::string title;
    gui::WaitUntil([&] {
        title = b->DocumentTitle();
        return title.rfind(mark, 0) == 0;
    });
    return title.rfind(mark, 0) == 0 ? title.substr(mark.size()) : "";
}

// An element's place on the screen: left, top, width, height.
TRect ScreenRectOf(TWebBrowser *b, const std::string &id) {
    std::istringstream in(
        PageAnswer(b, "(function(){var r=document.getElementById('" + id +
                          "').getBoundingClientRect();return [r.left,r.top,r.width,r.height]"
                          ".map(Math.round).join(' ');})()"));
    int x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    const TPoint origin = b->ClientOrigin();
    return Bounds(origin.x + x, origin.y + y, w, h);
}

using gui::Rgb;

// The pixels of a screen area, row by row, read from a fresh screenshot.
std::vector<Rgb> ScreenArea(const TRect &area) {
    return gui::ScreenArea(area.Left, area.Top, area.Width(), area.Height());
}

// Contrast ratio of two colours as readability guidelines define it (relative luminance).
double Contrast(const Rgb &a, const Rgb &b) {
    auto lum = [](const Rgb &c) {
        auto ch = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb MostCommon(const std::vector<Rgb> &pixels) {
    std::map<Rgb, int> n;
    for (const Rgb &p : pixels)
        ++n[p];
    return std::max_element(n.begin(), n.end(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

// The sentence's glyphs against the page around them, from the screen's pixels: the page's
// colour is the commonest in the sentence's box, the glyphs' the commonest among the pixels
// that stand out from it (anti-aliased edges are fewer than the glyphs' solid strokes).
::testing::AssertionResult ReadableSentence(TWebBrowser *b) {
    const TRect box = ScreenRectOf(b, "reason");
    if (box.Width() < 20 || box.Height() < 10)
        return ::testing::AssertionFailure() << "no sentence on the page";
    const std::vector<Rgb> pixels = ScreenArea(box);
    const Rgb page = MostCommon(pixels);
    std::vector<Rgb> glyphs;
    for (const Rgb &p : pixels)
        if (Contrast(p, page) > 1.5)
            glyphs.push_back(p);
    if (glyphs.size() < 50)
        return ::testing::AssertionFailure() << "only " << glyphs.size() << " text pixels";
    const Rgb text = MostCommon(glyphs);
    const double ratio = Contrast(text, page);
    std::fprintf(stderr, "[ CONTRAST ] text %d,%d,%d on %d,%d,%d: %.1f:1\n", text.r, text.g, text.b,
                 page.r, page.g, page.b, ratio);
    if (ratio < 4.5)
        return ::testing::AssertionFailure() << "contrast " << ratio << ":1";
    return ::testing::AssertionSuccess();
}

const char *kLoginPage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>login"
                         "</title></head><body style=\"background:#335\">login</body></html>";

class NetworkTest : public gui::FormsTest {
protected:
    void SetUp() override {
        MakeForms(0);
        Form1->Show();
    }
    static void Go(const std::string &address) {
        Form1->Edit1->SetText(address);
        Form1->Button1Click(nullptr);
    }
    // The error page: a document of our own under the failed address, loading over.
    static ::testing::AssertionResult ShowsErrorPage(TWebBrowser *b, const std::string &address,
                                                     std::chrono::milliseconds timeout) {
        if (gui::WaitUntil(
                [&] {
                    return b->LocationURL() == address && !b->Busy() && b->HasDocument() &&
                           ErrorTitle(b->DocumentTitle());
                },
                timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shows " << b->LocationURL() << " titled \"" << b->DocumentTitle() << "\""
               << (b->Busy() ? ", still loading" : "");
    }
    static bool ShowsLogin(TWebBrowser *b) {
        return gui::WaitUntil([&] { return b->DocumentTitle() == "login" && !b->Busy(); }, 30s);
    }
};

TEST_F(NetworkTest, RefusedUnresolvableAndSilentSitesShowTheErrorPageAndGoWorksAfterwards) {
    struct Row {
        const char *name;
        bool listening;
        std::string host;
        const char *sentence;
    };
    const Row rows[] = {
        {"refused", false, "127.0.0.1", "无法连接到服务器，请检查网络连接后重试。"},
        {"name that does not resolve", false, "login.tarvessa.invalid",
         "找不到这个网站，请检查网络连接或网址后重试。"},
        {"accepts and never answers", true, "127.0.0.1", "服务器没有响应，请稍后重试。"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.host != "127.0.0.1" && !gLoopbackOnly) {
            std::fprintf(stderr,
                         "[ SKIPPED  ] %s: no network namespace of its own here, and a "
                         "name lookup would leave the machine\n",
                         row.name);
            continue;
        }
        auto port = std::make_unique<Port>(row.listening);
        const std::string address =
            "http://" + row.host + ":" + std::to_string(port->Number()) + "/login";
        Go(address);
        EXPECT_TRUE(ShowsErrorPage(Form1->WebBrowser1, address, 60s));
        gui::Pump(500ms);
        gui::Screenshot(std::string("network-") + (row.listening ? "silent" : row.host));
        EXPECT_TRUE(ReadableSentence(Form1->WebBrowser1));
        EXPECT_EQ(PageAnswer(Form1->WebBrowser1, "document.getElementById('reason').textContent"),
                  row.sentence);
        EXPECT_TRUE(Form1->Visible());

        // The site answers again on the same port: GO brings the page.
        const uint16_t number = port->Number();
        port.reset();
        LoopbackServer site(number);
        site.Route("", "/login", "text/html; charset=utf-8", kLoginPage);
        const std::string working = "http://127.0.0.1:" + std::to_string(number) + "/login";
        Go(working);
        EXPECT_TRUE(ShowsLogin(Form1->WebBrowser1)) << Form1->WebBrowser1->LocationURL();
    }
}

TEST_F(NetworkTest, TheLauncherStaysMovableAndClosableWhileTheSiteIsDown) {
    Port silent(true);
    Go("http://127.0.0.1:" + std::to_string(silent.Number()) + "/login");
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w);
    gui::Pump(1s);
    // Still loading: the frame moves under a drag, as on a good day.
    ASSERT_TRUE(Form1->WebBrowser1->Busy());
    int sx = w->g.x + 200, sy = w->g.y + 640;
    gui::MoveTo(sx, sy);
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
        10s))
        << "window at " << (g ? g->x : -1) << "," << (g ? g->y : -1);
    // The close button ends the program.
    gui::Pump(300ms);
    const TPoint close = Form1->GraphicControl11->ClientOrigin();
    gui::ClickAt(close.x + Form1->GraphicControl11->Width() / 2,
                 close.y + Form1->GraphicControl11->Height() / 2);
    EXPECT_TRUE(gui::WaitUntil([] { return Application->Terminated() || !Form1->Visible(); }))
        << "the close button did nothing";
}

TEST_F(NetworkTest, TheGameWindowReloadsOnceTheServerAnswers) {
    auto port = std::make_unique<Port>(false);
    const uint16_t number = port->Number();
    const std::string address = "http://127.0.0.1:" + std::to_string(number) + "/login";
    Form2->Show();
    Form2->StartGameUrl(83, address);
    EXPECT_TRUE(ShowsErrorPage(Form2->WebBrowser1, address, 60s));
    port.reset();
    LoopbackServer site(number);
    site.Route("", "/login", "text/html; charset=utf-8", kLoginPage);
    Form2->ReloadGamePage();
    EXPECT_TRUE(ShowsLogin(Form2->WebBrowser1)) << Form2->WebBrowser1->LocationURL();
}

// A picture, a script and a frame of the operator's page that cannot load leave the page as it
// is: only the page itself failing is an error page.
TEST_F(NetworkTest, AFailingPictureOrScriptIsNoErrorPage) {
    Port gone(false);
    const std::string dead = "http://127.0.0.1:" + std::to_string(gone.Number());
    LoopbackServer site;
    site.Route("", "/login", "text/html; charset=utf-8",
               std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>login"
                           "</title><script src=\"") +
                   dead + "/a.js\"></script></head><body>login<img src=\"" + dead +
                   "/a.png\"><iframe src=\"" + dead + "/frame\"></iframe></body></html>");
    const std::string address = site.Url("/login");
    Go(address);
    EXPECT_TRUE(ShowsLogin(Form1->WebBrowser1));
    gui::Pump(1s);
    EXPECT_EQ(Form1->WebBrowser1->DocumentTitle(), "login");
    EXPECT_EQ(Form1->WebBrowser1->LocationURL(), address);
}

// The game window's page in the channel's script, readable, and its retry button, clicked as a
// player clicks it, brings the page once the site answers; the launcher's button does the same.
TEST_F(NetworkTest, TheErrorPageTellsWhatFailedAndItsButtonTriesAgain) {
    struct Row {
        const char *name;
        bool game; // the game window, else the launcher
        int channel;
        bool listening;
        std::string host;
        const char *sentence;
        const char *retry;
    };
    const Row rows[] = {
        {"game window, refused, Traditional", true, 974, false, "127.0.0.1",
         "無法連線到伺服器，請檢查網路連線後重試。", "重試"},
        {"game window, name that does not resolve", true, 83, false, "game.tarvessa.invalid",
         "找不到这个网站，请检查网络连接或网址后重试。", "重试"},
        {"game window, accepts and never answers", true, 83, true, "127.0.0.1",
         "服务器没有响应，请稍后重试。", "重试"},
        {"launcher, refused", false, 0, false, "127.0.0.1",
         "无法连接到服务器，请检查网络连接后重试。", "重试"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.host != "127.0.0.1" && !gLoopbackOnly) {
            std::fprintf(stderr, "[ SKIPPED  ] %s: a name lookup would leave the machine\n",
                         row.name);
            continue;
        }
        auto port = std::make_unique<Port>(row.listening);
        const uint16_t number = port->Number();
        const std::string address = "http://" + row.host + ":" + std::to_string(number) + "/login";
        TWebBrowser *b = row.game ? Form2->WebBrowser1 : Form1->WebBrowser1;
        if (row.game) {
            Form1->Hide();
            Form2->Show();
            Form2->StartGameUrl(row.channel, address);
        } else {
            Form2->Hide();
            Form1->Show();
            Go(address);
        }
        ASSERT_TRUE(ShowsErrorPage(b, address, 60s));
        EXPECT_TRUE(b->BrowserVisible());
        gui::Pump(500ms);
        EXPECT_TRUE(ReadableSentence(b));
        gui::Screenshot(std::string("error-page-") + (row.game ? "game-" : "launcher-") +
                        std::to_string(&row - rows));
        EXPECT_EQ(PageAnswer(b, "document.getElementById('reason').textContent"), row.sentence);
        EXPECT_EQ(PageAnswer(b, "document.getElementById('retry').textContent"), row.retry);
        if (row.host != "127.0.0.1")
            continue; // that name never answers here

        port.reset();
        LoopbackServer site(number);
        site.Route("", "/login", "text/html; charset=utf-8", kLoginPage);
        const TRect button = ScreenRectOf(b, "retry");
        gui::ClickAt(button.Left + button.Width() / 2, button.Top + button.Height() / 2);
        EXPECT_TRUE(ShowsLogin(b)) << b->LocationURL();
        EXPECT_EQ(b->LocationURL(), address);
    }
}

} // namespace

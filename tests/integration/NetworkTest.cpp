// No network for the operator's site: a refused connection, a name that does not resolve and
// a server that takes the connection and never answers. The launcher shows the engine's error
// page, stays movable and closable, and GO or a reload works once the site answers. Both
// windows live in this process, in a network namespace of its own with nothing but loopback
// where the machine allows it, so that a name lookup never leaves the machine.

#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "loopback/LoopbackServer.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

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
    // The engine's error page: a document under the failed address, loading over. The
    // engine's error page carries no title of its own, so the login page's title is what
    // tells the two apart.
    static ::testing::AssertionResult ShowsErrorPage(TWebBrowser *b, const std::string &address,
                                                     std::chrono::milliseconds timeout) {
        if (gui::WaitUntil(
                [&] {
                    return b->LocationURL() == address && !b->Busy() && b->HasDocument() &&
                           b->DocumentTitle() != "login";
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
    };
    const Row rows[] = {
        {"refused", false, "127.0.0.1"},
        {"name that does not resolve", false, "login.tarvessa.invalid"},
        {"accepts and never answers", true, "127.0.0.1"},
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
        gui::Screenshot(std::string("network-") + (row.listening ? "silent" : row.host));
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

} // namespace

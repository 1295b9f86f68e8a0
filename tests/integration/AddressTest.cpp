// Addresses reach the server as the page or the player wrote them, on every road into the
// engine: the address box, a marked link, GET and POST forms, openmode, a portal button and a
// reload of the game page. Both windows live in this process; every request goes through a
// loopback proxy that records the request line as it arrived.

#include "game/GameForm.h"
#include "launcher/ChannelTable.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

// All web traffic goes to the test's loopback server.
const auto *const kGtk = gui::AddInProcessEnvironment(new gui::ProxiedEnvironment("address-test"));

// The two host names keep the login server and the game server apart: the tests tell who was asked
// by the recorded Host alone.
constexpr const char *kLogin = "http://login.lanternfall.example";
constexpr const char *kGame = "http://game.lanternfall.example";

// "été 玩": two-byte and three-byte characters and a space.
const std::string kText = "\xC3\xA9t\xC3\xA9 \xE7\x8E\xA9";
// "é" is the bytes C3 A9 and becomes %C3%A9, "玩" is E7 8E A9 and becomes %E7%8E%A9. The two
// encodings differ only in the space: %20 in an address, + in a form field.
const std::string kPathText = "%C3%A9t%C3%A9%20%E7%8E%A9"; // in a path, query or fragment
const std::string kFormText = "%C3%A9t%C3%A9+%E7%8E%A9";   // a form field's encoding

// A login page that runs a script once it has loaded.
std::string LoginPage(const std::string &body, const std::string &script) {
    // The script stands after the body and waits another 300 ms, so the elements it looks up by id
    // exist when it runs.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body +
           "<script>setTimeout(function(){" + script + "},300)</script></body></html>";
}

class AddressTest : public gui::FormsTest {
protected:
    void SetUp() override {
        // The server outlives each test, so requests recorded by an earlier one must go before
        // WaitForRequest searches the record.
        kGtk->Server().Clear();
        kGtk->Server().SetFallback([](const RecordedRequest &) {
            LoopbackServer::Response r;
            r.Body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>page</title>"
                     "</head><body>page</body></html>";
            return r;
        });
        MakeForms(0);
    }

    // The first request for that path prefix on that host.
    std::optional<RecordedRequest> WaitForRequest(const std::string &host,
                                                  const std::string &pathPrefix, size_t nth = 0) {
        // Waiting runs the default main context, because the windows under test need this
        // process's event loop to get their requests out. The result stays empty if nothing
        // matches within 20 seconds.
        std::optional<RecordedRequest> hit;
        kGtk->Server().WaitFor(
            [&](const std::vector<RecordedRequest> &all) {
                // The predicate gets the whole record each time it is called, so the count has to
                // start again at zero.
                size_t seen = 0;
                // The count goes up only for a request whose host and path prefix both match,
                // since && stops earlier otherwise. With nth = 1 the first match compares 0 with 1
                // and is passed over; the second compares 1 with 1 and is taken.
                for (const auto &r : all)
                    if (r.Host == host && r.Path.rfind(pathPrefix, 0) == 0 && seen++ == nth) {
                        hit = r;
                        return true;
                    }
                return false;
            },
            20s, LoopbackServer::Pump::DefaultContext);
        return hit;
    }

    // Types the address into the address box and presses GO.
    void Go(const std::string &address) {
        // The click handler is called directly, so neither focus nor pointer position matters.
        Form1->Edit1->SetText(address);
        Form1->Button1Click(Form1->Button1);
    }

    // Opens a login page whose script then hands something over.
    void LoginWith(const std::string &path, const std::string &body, const std::string &script) {
        // The route has to stand before the navigation starts; otherwise the fallback page would
        // answer, and it carries no script.
        kGtk->Server().Route("login.lanternfall.example", path, "text/html; charset=utf-8",
                             LoginPage(body, script));
        Go(std::string(kLogin) + path);
    }
};

TEST_F(AddressTest, TheAddressBoxSendsWhatThePlayerTyped) {
    // A fragment is not sent to a server, so only location, compared with the browser's own
    // address, can check it.
    struct Row {
        const char *name;
        std::string typed;
        std::string host, path, query, location;
    };
    // Text that is already escaped must not be escaped again: a second pass would turn %C3 into
    // %25C3, and %25C3 into %2525C3.
    const Row rows[] = {
        {"non-ASCII and spaces in path, query and fragment",
         std::string(kLogin) + "/go/" + kText + "?n=" + kText + "#" + kText,
         "login.lanternfall.example", "/go/" + kPathText, "n=" + kPathText,
         std::string(kLogin) + "/go/" + kPathText + "?n=" + kPathText + "#" + kPathText},
        {"escapes already there are sent once", std::string(kLogin) + "/esc/%C3%A9?n=%25C3%A9",
         "login.lanternfall.example", "/esc/%C3%A9", "n=%25C3%A9",
         std::string(kLogin) + "/esc/%C3%A9?n=%25C3%A9"},
        {"spaces around are dropped", "  " + std::string(kLogin) + "/trim?x=1  ",
         "login.lanternfall.example", "/trim", "x=1", std::string(kLogin) + "/trim?x=1"},
        {"an IDN host in its IDNA form", "http://\xC3\xA9t\xC3\xA9.example/idn?n=" + kText,
         "xn--t-9fab.example", "/idn", "n=" + kPathText,
         "http://xn--t-9fab.example/idn?n=" + kPathText},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        kGtk->Server().Clear();
        Go(row.typed);
        // The expected path is also the search prefix, so a wrongly encoded path shows up as
        // "nothing arrived". The comparison of Path afterwards catches extra characters behind the
        // prefix.
        auto r = WaitForRequest(row.host, row.path);
        ASSERT_TRUE(r) << "nothing arrived";
        EXPECT_EQ(r->Path, row.path);
        EXPECT_EQ(r->Query, row.query);
        // The request arrives before the page has finished loading, so address and idle state are
        // waited for together. This also settles the browser before the next row navigates.
        EXPECT_TRUE(gui::WaitUntil([&] {
            return Form1->WebBrowser1->LocationURL() == row.location && !Form1->WebBrowser1->Busy();
        })) << Form1->WebBrowser1->LocationURL();
    }
}

TEST_F(AddressTest, HandOffsSendTheGameAddressAsThePageWroteIt) {
    struct Row {
        const char *name;
        std::string body, script;
        std::string path, query, method, formBody;
    };
    // The address is put into the page unescaped, as raw UTF-8 with a real space; turning it into
    // escapes is left to the way it travels.
    const std::string game = std::string(kGame) + "/play/" + kText + "?n=" + kText;
    const Row rows[] = {
        {"marked link", "<a id=a href='client://loadgame|" + game + "#" + kText + "'>play</a>",
         "document.getElementById('a').click()", "/play/" + kPathText, "n=" + kPathText, "GET", ""},
        {"GET form",
         "<form id=f method=get action='client://loadgame|" + std::string(kGame) + "/get/" + kText +
             "'><input name=name value='" + kText + "'></form>",
         "document.getElementById('f').submit()", "/get/" + kPathText, "name=" + kFormText, "GET",
         ""},
        {"POST form action",
         "<form id=f method=post action='client://loadgame|" + game + "'><input name=name value='" +
             kText + "'></form>",
         "document.getElementById('f').submit()", "/play/" + kPathText, "n=" + kPathText, "POST",
         "name=" + kFormText},
        {"openmode link",
         "<a id=a href='" + std::string(kGame) + "/open/" + kText + "?openmode=1&n=" + kText +
             "'>play</a>",
         "document.getElementById('a').click()", "/open/" + kPathText, "openmode=1&n=" + kPathText,
         "GET", ""},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        kGtk->Server().Clear();
        // Each row gets a login address of its own, /login0 to /login3, so no row can be answered
        // with the page of another.
        LoginWith("/login" + std::to_string(n++), row.body, row.script);
        auto r = WaitForRequest("game.lanternfall.example", row.path);
        ASSERT_TRUE(r) << "nothing arrived at the game server";
        EXPECT_EQ(r->Path, row.path);
        EXPECT_EQ(r->Query, row.query);
        EXPECT_EQ(r->Method, row.method);
        EXPECT_EQ(r->Body, row.formBody);
        EXPECT_TRUE(Form2->Visible());
        // The launcher itself never asked the game server for it.
        gui::Pump(300ms);
        // Exactly one request may reach the game host; the pause before the count lets a late
        // second one be recorded.
        int seen = 0;
        for (const auto &q : kGtk->Server().Requests())
            seen += q.Host == "game.lanternfall.example";
        EXPECT_EQ(seen, 1);
        // Back to the login window for the next row.
        Form2->Hide();
        Form1->Show();
        // GameStarted is shared state that outlasts the row, so it is reset together with the
        // windows.
        GameStarted = false;
    }
}

TEST_F(AddressTest, HandOffsOfAFileOrAScriptAreRefused) {
    struct Row {
        const char *name;
        std::string href;
    };
    // A script that did run would ask the game host for /pwned, which the last loop looks for. The
    // file row would send no such request, so the checks on the game window have to catch it.
    const Row rows[] = {
        {"file", "client://loadgame|file:///etc/hostname"},
        {"javascript", "client://loadgame|javascript:location='" + std::string(kGame) + "/pwned'"},
        {"javascript behind spaces",
         "client://loadgame|%20JavaScript:location='" + std::string(kGame) + "/pwned'"},
        {"openmode in a data address",
         "data:text/html,<script>location='" + std::string(kGame) + "/pwned'</script>openmode=1"},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        kGtk->Server().Clear();
        const std::string path = "/refuse" + std::to_string(n++);
        // The page clicks the link, then tells that it is still there.
        LoginWith(path, "<a id=a href=\"" + row.href + "\">play</a>",
                  "document.getElementById('a').click();"
                  "setTimeout(function(){fetch('/alive')},1500)");
        // The fetch is set off 1.5 seconds after the click and needs the login document to be
        // still alive. Its arrival therefore also means that the click has had time to take
        // effect.
        ASSERT_TRUE(WaitForRequest("login.lanternfall.example", "/alive"))
            << "the login page did not stay";
        gui::Pump(500ms);
        EXPECT_EQ(Form1->WebBrowser1->LocationURL(), std::string(kLogin) + path);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form2->Visible());
        EXPECT_FALSE(GameStarted);
        EXPECT_EQ(Form2->WebBrowser1->LocationURL(), "about:blank");
        for (const auto &q : kGtk->Server().Requests())
            EXPECT_NE(q.Host, "game.lanternfall.example") << q.Url;
    }
}

TEST_F(AddressTest, AReloadOfTheGamePageSendsTheSameBytes) {
    const std::string game = std::string(kGame) + "/reload/" + kText + "?n=" + kText;
    Form2->Show();
    Form2->StartGameUrl(83, game);
    auto first = WaitForRequest("game.lanternfall.example", "/reload/");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PathAndQuery(), "/reload/" + kPathText + "?n=" + kPathText);
    // The first load must be over before the reload, so that a finished page is what gets
    // reloaded.
    ASSERT_TRUE(gui::WaitUntil([] { return !Form2->WebBrowser1->Busy(); }));
    Form2->ReloadGamePage();
    // The record was not cleared, so index 1 skips the first load and finds the reload.
    auto second = WaitForRequest("game.lanternfall.example", "/reload/", 1);
    ASSERT_TRUE(second);
    // Escaping the stored address once more would show here as %2520 in place of %20.
    EXPECT_EQ(second->PathAndQuery(), first->PathAndQuery());
}

TEST_F(AddressTest, APortalButtonOpensTheAddressOfItsRow) {
    // The portal scripts run in the login page, which needs a document of its own.
    EndForms();
    App = std::make_unique<TApplication>();
    Application->CreateForm(Form1, 83);
    Application->CreateForm(Form2);
    const ChannelRow *row = FindChannelRow(83);
    ASSERT_TRUE(row);
    // A browser that has not begun to load is not busy either, so a first request is awaited
    // before the idle check means anything.
    ASSERT_TRUE(kGtk->Server().WaitFor([](const auto &all) { return !all.empty(); }, 20s,
                                       LoopbackServer::Pump::DefaultContext));
    ASSERT_TRUE(gui::WaitUntil([] { return !Form1->WebBrowser1->Busy(); }, 20s));
    // This drops the requests of the login page, leaving only what the button causes.
    kGtk->Server().Clear();
    Form1->GraphicControl1Click(nullptr);
    std::string expected(row->OfficialSiteLink);
    ASSERT_TRUE(kGtk->Server().WaitFor(
        [&](const std::vector<RecordedRequest> &all) {
            // The whole address is compared, so the table's link must be written exactly as it is
            // recorded; even an added slash at the end would let the wait run out.
            for (const auto &r : all)
                if (r.Url == expected)
                    return true;
            return false;
        },
        20s, LoopbackServer::Pump::DefaultContext))
        << "no request for " << expected;
}

} // namespace

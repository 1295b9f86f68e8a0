// The cache cleaner for real: the GTK backend in this process, the WebKit engine's own store
// filled from a loopback server, the dialog under a window manager (openbox, started here) so
// that it has its frame and close box, and input through xdotool.

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "platform/Forms.h"
#include "platform/UrlCache.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>

using namespace std::chrono_literals;

namespace {

class GtkEnvironment : public gui::InProcessEnvironment {
public:
    GtkEnvironment() : InProcessEnvironment("cleaner-test") {}

protected:
    void AfterBackend() override {
        // The dialog's frame and close box come from a window manager.
        FWm = std::atoi(gui::Run("openbox --sm-disable >/dev/null 2>&1 & echo $!").c_str());
        ASSERT_GT(FWm, 0) << "openbox did not start";
        gui::Pump(1s);
    }
    void BeforeCleanup() override {
        if (FWm > 0)
            kill(FWm, SIGTERM);
    }

private:
    int FWm = -1;
};
const auto *const kGtk = gui::AddInProcessEnvironment(new GtkEnvironment);

// A 1x1 GIF.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04"
                       "\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                       "\x44\x01\x00\x3b",
                       43);

// Whether the engine's store holds that entry now.
bool HasEntry(const std::string &url) {
    IUrlCache &cache = UrlCache();
    std::vector<unsigned char> buffer(4096);
    auto *entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.data());
    DWORD size = DWORD(buffer.size());
    HANDLE h = cache.FindFirstUrlCacheEntryA(url.c_str(), entry, &size);
    if (!h)
        return false;
    cache.FindCloseUrlCache(h);
    return entry->lpszSourceUrlName == url;
}

// The engine's store, watched: just before a batch of deletions is carried out, Before runs;
// just after, while the clean is still under way, After.
class WatchedStore : public IUrlCache {
public:
    explicit WatchedStore(IUrlCache &real) : FReal(real) {}
    std::function<void()> Before, After;

    HANDLE FindFirstUrlCacheEntryA(const char *pattern, INTERNET_CACHE_ENTRY_INFOA *entry,
                                   DWORD *size) override {
        return FReal.FindFirstUrlCacheEntryA(pattern, entry, size);
    }
    BOOL FindNextUrlCacheEntryA(HANDLE h, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) override {
        return FReal.FindNextUrlCacheEntryA(h, entry, size);
    }
    BOOL DeleteUrlCacheEntry(const char *url) override { return FReal.DeleteUrlCacheEntry(url); }
    BOOL FindCloseUrlCache(HANDLE h) override { return FReal.FindCloseUrlCache(h); }
    DWORD GetLastError() const override { return FReal.GetLastError(); }
    void BeginDeleteBatch() override { FReal.BeginDeleteBatch(); }
    BOOL EndDeleteBatch() override {
        if (Before)
            Before();
        const BOOL ok = FReal.EndDeleteBatch();
        if (After)
            After();
        return ok;
    }

private:
    IUrlCache &FReal;
};

const std::string kBrowserLine = "浏览器缓存清理成功！";
const std::string kFlashLine = "Flash缓存清理成功！";

class CacheCleanerTest : public gui::FormsTest {
protected:
    void SetUp() override {
        // A page that logs the player in (a cookie) and shows a picture the server lets the
        // engine keep for an hour; the picture reports when it has loaded.
        Server.RouteHandler("", "/page", [](const RecordedRequest &r) {
            LoopbackServer::Response res;
            const std::string n = r.QueryParam("n").value_or("");
            res.Body = "<html><head><meta charset=\"utf-8\"><title>p" + n +
                       "</title></head><body><img src=\"/img.gif\" "
                       "onload=\"fetch('/loaded?n=" +
                       n + "')\"></body></html>";
            res.Headers = {{"Set-Cookie", "session=s3cret; Max-Age=3600; Path=/"}};
            return res;
        });
        Server.RouteHandler("", "/img.gif", [](const RecordedRequest &) {
            return LoopbackServer::Response{
                200, "image/gif", kGif, {{"Cache-Control", "public, max-age=3600"}}};
        });
        Server.Route("", "/loaded", "text/plain", "ok");
        // The game window is the main form here, as the launcher's is in the program: closing
        // the dialog must not end the program.
        MakeForms(std::nullopt, true);
        Form2->Show();
    }

    // Loads the page once more (a new address each time, so the page itself comes from the
    // server) and waits until its picture has loaded.
    bool LoadPage(int n) {
        Form2->WebBrowser1->Navigate(Server.Url("/page?n=" + std::to_string(n)));
        return Server
            .WaitForPath("/loaded?n=" + std::to_string(n), 20s,
                         LoopbackServer::Pump::DefaultContext)
            .has_value();
    }
    std::vector<RecordedRequest> PictureRequests() {
        std::vector<RecordedRequest> out;
        for (const auto &r : Server.Requests())
            if (r.Path == "/img.gif")
                out.push_back(r);
        return out;
    }
    std::vector<std::string> Lines() const { return Form3->ListBox1->Items->Lines(); }

    // Opens the dialog the way the game window's menu does and runs the script while it is
    // up; the dialog is hidden afterwards in any case, so the modal loop always ends.
    void WhileOpen(int left, int top, const std::function<void()> &script) {
        struct Ctx {
            const std::function<void()> *script;
        } ctx{&script};
        g_timeout_add(
            50,
            +[](gpointer p) -> gboolean {
                (*static_cast<Ctx *>(p)->script)();
                if (Form3->Visible())
                    Form3->Hide();
                return G_SOURCE_REMOVE;
            },
            &ctx);
        Form3->SetBounds(left, top, Form3->Width(), Form3->Height());
        Form3->ShowModal();
    }

    // The dialog's client area on the X server.
    std::optional<gui::Geometry> DialogOnScreen() {
        std::optional<gui::Geometry> g;
        gui::WaitUntil([&] {
            auto ids = gui::FindWindows("^清理缓存$");
            if (ids.size() != 1)
                return false;
            FDialogId = ids[0];
            g = gui::WindowGeometry(ids[0]);
            if (!g || g->width != 330 || g->height != 337)
                return false;
            const TPoint origin = ClientOrigin(ids[0]);
            g->x = origin.x;
            g->y = origin.y;
            return true;
        });
        return g;
    }
    // Where the dialog's client area is on the screen (xwininfo reads a framed window's
    // place correctly).
    static TPoint ClientOrigin(const std::string &id) {
        const std::string out = gui::Run("xwininfo -id " + id);
        auto value = [&](const char *key) {
            auto at = out.find(key);
            return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(key));
        };
        return {value("Absolute upper-left X:"), value("Absolute upper-left Y:")};
    }
    void ClickIn(const gui::Geometry &g, TControl *c) {
        gui::ClickAt(g.x + c->Left() + c->Width() / 2, g.y + c->Top() + c->Height() / 2);
        gui::Pump(200ms);
    }

    LoopbackServer Server;
    std::string FDialogId;
};

TEST_F(CacheCleanerTest, CleaningTheBrowserCacheRefetchesPicturesAndKeepsTheLogin) {
    ASSERT_TRUE(LoadPage(1));
    ASSERT_EQ(PictureRequests().size(), 1u);
    // The engine keeps the picture: another page showing it does not ask for it again.
    ASSERT_TRUE(LoadPage(2));
    ASSERT_EQ(PictureRequests().size(), 1u) << "the picture was never cached";

    Form3->Edit1->SetText("YES");
    ASSERT_TRUE(Form3->Button1->Enabled());
    // The engine writes its disk cache a moment after the load; clean once it has.
    ASSERT_TRUE(gui::WaitUntil([] { return HasEntry("disk-cache:127.0.0.1"); }, 20s));

    // As the dialog starts: the Flash box only. The engine's cache stays.
    Form3->Button1Click(Form3->Button1);
    ASSERT_TRUE(LoadPage(3));
    EXPECT_EQ(PictureRequests().size(), 1u) << "the browser cache was cleaned without its box";

    // With the browser box: the picture is fetched again, and the login cookie goes with it.
    Form3->CheckBox1->SetChecked(true);
    Form3->Button1Click(Form3->Button1);
    EXPECT_FALSE(HasEntry("disk-cache:127.0.0.1"));
    EXPECT_FALSE(HasEntry("memory-cache:127.0.0.1"));
    EXPECT_TRUE(HasEntry("cookie:127.0.0.1"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{kFlashLine, kBrowserLine, kFlashLine}));
    ASSERT_TRUE(LoadPage(4));
    auto pictures = PictureRequests();
    ASSERT_EQ(pictures.size(), 2u) << "the picture still came from the cache";
    EXPECT_NE(pictures.back().Header("Cookie").value_or("").find("session=s3cret"),
              std::string::npos)
        << "the player was logged out";
}

// Typing the word lets the store look through its entries ahead of the click; what the game
// stores between the word and the click goes all the same, even when the store held nothing
// but the login when the word was typed.
TEST_F(CacheCleanerTest, WhatIsStoredBetweenTheWordAndTheClickIsCleanedToo) {
    Form3->CheckBox1->SetChecked(true);
    Form3->CheckBox2->SetChecked(false);
    ASSERT_TRUE(LoadPage(1));
    ASSERT_TRUE(gui::WaitUntil([] { return HasEntry("disk-cache:127.0.0.1"); }, 20s));
    Form3->Edit1->SetText("YES");
    Form3->Button1Click(Form3->Button1);
    ASSERT_FALSE(HasEntry("disk-cache:127.0.0.1"));
    ASSERT_TRUE(HasEntry("cookie:127.0.0.1"));

    // The word typed anew while only the login is stored; then the game caches its picture.
    Form3->Edit1->SetText("YE");
    Form3->Edit1->SetText("YES");
    gui::Pump(300ms);
    ASSERT_TRUE(LoadPage(2));
    ASSERT_EQ(PictureRequests().size(), 2u);
    ASSERT_TRUE(gui::WaitUntil([] { return HasEntry("disk-cache:127.0.0.1"); }, 20s));
    Form3->Button1Click(Form3->Button1);
    EXPECT_FALSE(HasEntry("disk-cache:127.0.0.1"));
    EXPECT_TRUE(HasEntry("cookie:127.0.0.1"));
    ASSERT_TRUE(LoadPage(3));
    EXPECT_EQ(PictureRequests().size(), 3u) << "the picture still came from the cache";
    EXPECT_EQ(Lines(), (std::vector<std::string>{kBrowserLine, kBrowserLine}));
}

// The clean waits for the engine with the event loop running: the dialog repaints and
// follows a move meanwhile, and still starts no second clean and does not close.
TEST_F(CacheCleanerTest, TheDialogRepaintsAndMovesWhileTheEngineDeletes) {
    ASSERT_TRUE(LoadPage(1));
    ASSERT_TRUE(gui::WaitUntil([] { return HasEntry("disk-cache:127.0.0.1"); }, 20s));
    Form3->CheckBox1->SetChecked(true);
    Form3->CheckBox2->SetChecked(false);
    Form3->Edit1->SetText("YES");

    IUrlCache &engine = UrlCache();
    WatchedStore watched(engine);
    int paints = 0;
    int paintsDuring = -1;
    TPoint placeDuring;
    bool cleaningAfter = false;
    std::size_t linesAfter = 99;
    WhileOpen(300, 200, [&] {
        ASSERT_TRUE(DialogOnScreen());
        gui::Pump(300ms);
        Form3->OnPaint = [&](TObject *) { ++paints; };
        watched.Before = [&] {
            paints = 0;
            gui::Xdo("windowmove " + FDialogId + " 420 260");
            Form3->Invalidate();
        };
        watched.After = [&] {
            paintsDuring = paints;
            placeDuring = {Form3->Left(), Form3->Top()};
            // Input that reaches the dialog now starts nothing and closes nothing.
            Form3->Button1Click(Form3->Button1);
            Form3->Close();
            cleaningAfter = Form3->Cleaning();
            linesAfter = Lines().size();
        };
        SetUrlCache(&watched);
        Form3->Button1Click(Form3->Button1);
        SetUrlCache(&engine);
        Form3->OnPaint = nullptr;
        EXPECT_TRUE(Form3->Visible()) << "closed half-way";
        EXPECT_EQ(Form3->Cursor(), crDefault);
    });
    EXPECT_GT(paintsDuring, 0) << "the dialog did not repaint while the engine deleted";
    // Where the window manager put it (its frame's corner where asked, give or take the frame).
    EXPECT_NEAR(placeDuring.x, 420, 40) << "the dialog did not follow the move";
    EXPECT_NEAR(placeDuring.y, 260, 40) << "the dialog did not follow the move";
    EXPECT_TRUE(cleaningAfter);
    EXPECT_EQ(linesAfter, 0u) << "a second clean ran inside the first";
    EXPECT_EQ(Lines(), std::vector<std::string>{kBrowserLine});
    EXPECT_FALSE(HasEntry("disk-cache:127.0.0.1"));
    EXPECT_TRUE(HasEntry("cookie:127.0.0.1"));
}

TEST_F(CacheCleanerTest, TypingYesClickingAndReopeningUnderAWindowManager) {
    Form2->SetBounds(200, 150, Form2->Width(), Form2->Height());
    std::vector<int> keys;
    Application->OnMessage = [&](MSG &msg, bool &) {
        if (msg.message == WM_KEYDOWN)
            keys.push_back(int(msg.wParam));
    };

    WhileOpen(300, 200, [&] {
        auto g = DialogOnScreen();
        ASSERT_TRUE(g) << "the dialog never showed at its client size";
        EXPECT_TRUE(Form3->Modal());
        EXPECT_FALSE(Form3->Button1->Enabled());
        // The labels take the lines their text needs in this desktop's fonts, without
        // running into the edit box below.
        gui::Pump(300ms);
        EXPECT_EQ(Form3->Label1->Height(), 38);
        EXPECT_GE(Form3->Label2->Height(), 19);
        EXPECT_LE(Form3->Label2->BoundsRect().Bottom, Form3->Edit1->Top());

        ClickIn(*g, Form3->Edit1);
        gui::Xdo("type --delay 80 YES");
        EXPECT_TRUE(gui::WaitUntil([] { return Form3->Button1->Enabled(); }))
            << "typing YES did not enable the button";
        ClickIn(*g, Form3->CheckBox1);
        EXPECT_TRUE(gui::WaitUntil([] { return Form3->CheckBox1->Checked(); }));
        ClickIn(*g, Form3->Button1);
        EXPECT_TRUE(gui::WaitUntil([&] { return Lines().size() == 2; }, 20s));
        EXPECT_EQ(Lines(), (std::vector<std::string>{kBrowserLine, kFlashLine}));
        gui::Pump(300ms);
        gui::Screenshot("cache-cleaner");

        // The program's hook still sees keys while the dialog is up.
        gui::Xdo("key F5");
        EXPECT_TRUE(gui::WaitUntil(
            [&] { return std::find(keys.begin(), keys.end(), VK_F5) != keys.end(); }));

        // The window manager's close (what the close box does) only hides the dialog.
        gui::Xdo("key --clearmodifiers alt+F4");
        EXPECT_TRUE(gui::WaitUntil([] { return !Form3->Visible(); }))
            << "the window manager's close did not reach the dialog";
    });
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Modal());

    WhileOpen(320, 220, [&] {
        auto g = DialogOnScreen();
        ASSERT_TRUE(g);
        EXPECT_EQ(Form3->Edit1->Text(), "YES");
        EXPECT_TRUE(Form3->CheckBox1->Checked());
        EXPECT_TRUE(Form3->CheckBox2->Checked());
        EXPECT_TRUE(Form3->Button1->Enabled());
        EXPECT_EQ(Lines(), (std::vector<std::string>{kBrowserLine, kFlashLine}));
        gui::Pump(300ms);
        gui::Screenshot("cache-cleaner-reopened");
        gui::Xdo("key --clearmodifiers alt+F4");
        EXPECT_TRUE(gui::WaitUntil([] { return !Form3->Visible(); }));
    });
    Application->OnMessage = nullptr;
}

} // namespace

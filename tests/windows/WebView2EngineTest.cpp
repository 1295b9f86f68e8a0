// The WebView2 engine driven through a stand-in runtime (FakeWebView2.h): the program's own
// windows (launcher, game window, cache cleaner) over a desktop stand-in, their browsers on
// WebView2 views whose events the test fires, and what reaches the views checked: the
// hand-off's request replayed in the game window, the keys, the recovery from a process that
// ended, the runtime told when a view's window is away, the windows pages open, the cache
// cleaning, the error page, and the system control taking over when the runtime does not
// start.

#include "platform/win32/webview2/WebView2Engine.h"
#include "cleaner/CacheRules.h"
#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "platform/web/Downloads.h"
#include "platform/web/WebEngine.h"
#include "platform/win32/webview2/WebView2Start.h"
#include "platform/win32/webview2/WebView2UrlCache.h"
#include "tests/unit/FakeBackend.h"
#include "tests/windows/FakeWebView2.h"
#include "tests/windows/TestWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <memory>
#include <string>
#include <vector>

namespace {

TWebRequest Request(const std::string &url) {
    TWebRequest r;
    r.Url = url;
    return r;
}

// The runtime's values used below.
constexpr int kKeyDown = 0, kSystemKeyDown = 2;               // COREWEBVIEW2_KEY_EVENT_KIND
constexpr int kBrowserExited = 0, kRenderExited = 1;          // COREWEBVIEW2_PROCESS_FAILED_KIND
constexpr int kNameNotResolved = 13, kOperationCanceled = 14; // COREWEBVIEW2_WEB_ERROR_STATUS
constexpr int kDiskCache = 1 << 8, kCacheStorage = 1 << 4, kCookies = 1 << 6, kAllSite = 1 << 7,
              kAllProfile = 1 << 14; // COREWEBVIEW2_BROWSING_DATA_KINDS

// An engine that stands for the system control: it records what it is asked.
class RecordingEngine : public IWin32WebEngine {
public:
    std::vector<std::string> *Log;
    IWebEngineEvents *Events = nullptr;
    explicit RecordingEngine(std::vector<std::string> *log) : Log(log) {}
    void SetEvents(IWebEngineEvents *events) override { Events = events; }
    void Navigate(const TWebRequest &r) override { Log->push_back(r.Method + " " + r.Url); }
    void Stop() override { Log->push_back("stop"); }
    bool Busy() const override { return false; }
    std::string LocationURL() const override { return {}; }
    std::string Title() const override { return {}; }
    bool HasDocument() const override { return false; }
    void RunScript(const std::string &) override {}
    void SetPageVisible(bool) override {}
    bool PageVisible() const override { return true; }
    void LoadHtml(const std::string &) override { Log->push_back("html"); }
    void SetBounds(int, int, int, int) override {}
    bool Created() const override { return true; }
    IWebBrowserHostEvents &ControlEvents() override { return NoControlEvents(); }
};

// The program's windows with their browsers on WebView2: view 0 is the first browser made.
struct Rig {
    FakeBackend Desktop;
    TFakeWebView2 Runtime;
    std::unique_ptr<TWebView2Session> Session;
    std::vector<std::string> FallbackLog;
    std::unique_ptr<TApplication> App;
    std::vector<std::unique_ptr<IWin32WebEngine>> Engines;
    int Parents = 0;

    explicit Rig(TFakeWebView2::TStart start = TFakeWebView2::TStart::Answers) {
        Session = std::make_unique<TWebView2Session>(Runtime.Starter(start), "WebView2 fake");
        Desktop.OnRunLoop = [] {
            if (Form3)
                Form3->Hide();
        };
        // The view's keys are said to go to the top-level window, which is not in the browser
        // window's tree: dialog processing of the browser window leaves them alone.
        Desktop.DialogAnswer = 0;
        SetBackend(&Desktop);
        App = std::make_unique<TApplication>();
    }
    ~Rig() {
        App.reset();
        Engines.clear();
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
        SetBackend(nullptr);
    }
    // Each engine gets a parent of its own; unless one is given, a made-up one, which the
    // stand-in runtime only records.
    IWin32WebEngine *NewEngine(void *parent = nullptr) {
        if (!parent)
            parent = reinterpret_cast<void *>(std::uintptr_t(0x1000 + 0x10 * ++Parents));
        Engines.push_back(CreateWebView2Engine(parent, *Session, [this](void *) {
            return std::make_unique<RecordingEngine>(&FallbackLog);
        }));
        return Engines.back().get();
    }
    // The launcher (view 0) and the game window (view 1).
    void Windows() {
        Form1 = new TForm1(App.get(), 83);
        Form1->WebBrowser1->SetEngine(NewEngine());
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        Form2->WebBrowser1->SetEngine(NewEngine());
        Form1->Show();
    }
    // The game window playing a page that has loaded in view 1.
    void Playing(const std::string &address) {
        Windows();
        Form2->StartGameUrl(83, address);
        Runtime.NavigationStarting(1, 7, address);
        Runtime.NavigationCompleted(1, 7, true, 0, true, address);
    }
};

TEST(WebView2EngineTest, ViewsHaveNoContextMenuAndRunTheFrameScriptOverTheirOwnChannel) {
    Rig rig;
    rig.Windows();
    ASSERT_EQ(rig.Runtime.Views(), 2);
    for (int v = 0; v < 2; ++v) {
        const TFakeViewLog &log = rig.Runtime.Log(v);
        EXPECT_FALSE(log.ContextMenus) << v;
        EXPECT_FALSE(log.DevTools) << v;
        ASSERT_EQ(log.DocumentScripts.size(), 1u) << v;
        EXPECT_NE(log.DocumentScripts[0].find("window.chrome.webview.postMessage"),
                  std::string::npos);
        EXPECT_NE(log.DocumentScripts[0].find("messageHandlers.tarvessa.postMessage"),
                  std::string::npos);
    }
    EXPECT_NE(rig.Runtime.Log(0).Parent, rig.Runtime.Log(1).Parent);
    EXPECT_EQ(rig.Runtime.Starts(), 1); // one environment: one profile, one login
}

// The frame script's report of a form of the top document, as it posts it.
std::string FormReport(const std::string &enctype, const std::string &body) {
    return std::string(
               R"({"kind":"form","frame":"f1","top":true,"origin":"http://login.example",)") +
           R"("url":"client://loadgame|http://game.example/enter?s=1","method":"POST",)" +
           R"("enctype":")" + enctype + R"(","body":")" + body + R"("})";
}

TEST(WebView2EngineTest, HandOffCancelsTheLoginNavigationAndReplaysItsPostInTheGameWindow) {
    struct Row {
        const char *name;
        const char *enctype;
        const char *reportedBody; // as the frame script's JSON carries it
        const char *body;         // as the game's server must receive it
    } rows[] = {
        {"urlencoded", "application/x-www-form-urlencoded", "user=%E7%8E%A9&t=42",
         "user=%E7%8E%A9&t=42"},
        {"text/plain with quotes, line ends and escapes", "text/plain",
         R"(name=\"a\\b\"\r\nnick=\u73a9\u5bb6 \ud83d\ude00\r\n)",
         "name=\"a\\b\"\r\nnick=\xe7\x8e\xa9\xe5\xae\xb6 \xf0\x9f\x98\x80\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Windows();
        // The login page shows; its form reports itself just before its navigation starts.
        rig.Runtime.SetSource(0, "http://login.example/");
        rig.Runtime.WebMessage(0, FormReport(row.enctype, row.reportedBody));
        const bool cancelled = rig.Runtime.NavigationStarting(
            0, 11, "client://loadgame|http://game.example/enter?s=1",
            "Referer: http://login.example/\r\nAccept-Language: zh-CN\r\n");
        EXPECT_TRUE(cancelled);
        ASSERT_EQ(rig.Runtime.Log(1).Requests.size(), 1u);
        const TFakeRequest &r = rig.Runtime.Log(1).Requests[0];
        EXPECT_EQ(r.Uri, "http://game.example/enter?s=1");
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Body, row.body);
        EXPECT_NE(r.Headers.find("Referer: http://login.example/"), std::string::npos);
        EXPECT_NE(r.Headers.find(std::string("Content-Type: ") + row.enctype), std::string::npos);
        EXPECT_NE(r.Headers.back(), '\n'); // the runtime takes the text without the last line end
        EXPECT_TRUE(Form2->Visible());
        EXPECT_FALSE(Form1->Visible());
        // The cancelled navigation's end is no page of the launcher's: nothing is dressed.
        const std::size_t scripts = rig.Runtime.Log(0).Scripts.size();
        rig.Runtime.NavigationCompleted(0, 11, false, kOperationCanceled);
        EXPECT_EQ(rig.Runtime.Log(0).Scripts.size(), scripts);
    }
}

// A report is taken only from the document the runtime says posted it, and only when that is
// the page the view shows: a frame's or another page's report, and a forged one, dress nothing.
TEST(WebView2EngineTest, OnlyTheTopPagesOwnReportsDressTheHandOff) {
    struct Row {
        const char *name;
        std::string source;
        std::string report;
        bool dressed;
    } rows[] = {
        {"the login page's own form", "http://login.example/",
         FormReport("text/plain", "user=player1"), true},
        {"a message the runtime says another site's document posted", "http://127.0.0.3/ad",
         FormReport("text/plain", "user=player1"), false},
        {"the program's own page", "about:blank", FormReport("text/plain", "user=player1"), false},
        {"a report of another shape", "http://login.example/",
         R"({"kind":"form","url":"client://loadgame|http://game.example/enter?s=1","body":"x"})",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Windows();
        rig.Runtime.SetSource(0, "http://login.example/");
        rig.Runtime.WebMessage(0, row.report, row.source);
        EXPECT_TRUE(rig.Runtime.NavigationStarting(
            0, 11, "client://loadgame|http://game.example/enter?s=1", ""));
        ASSERT_EQ(rig.Runtime.Log(1).Requests.size(), row.dressed ? 1u : 0u);
        if (row.dressed) {
            EXPECT_EQ(rig.Runtime.Log(1).Requests[0].Method, "POST");
            EXPECT_EQ(rig.Runtime.Log(1).Requests[0].Body, "user=player1");
        }
    }
}

// The runtime tells a frame's navigation apart from the top's (FrameNavigationStarting): a
// frame's marked navigation is refused and hands nothing over; the top's goes to the game.
TEST(WebView2EngineTest, AFramesMarkedNavigationIsRefusedAndTheTopsHandsOver) {
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "the top page" : "a frame");
        Rig rig;
        rig.Windows();
        rig.Runtime.SetSource(0, "http://login.example/");
        EXPECT_TRUE(rig.Runtime.NavigationStarting(0, 21, "client://loadgame|http://127.0.0.3/evil",
                                                   "", top));
        EXPECT_EQ(Form2->Visible(), top);
        EXPECT_EQ(Form1->Visible(), !top);
    }
}

TEST(WebView2EngineTest, RequestsMadeBeforeTheViewExistsGoOnceItDoes) {
    Rig rig;
    rig.Runtime.HoldAnswers(true);
    rig.Windows();
    Form1->WebBrowser1->Navigate("about:blank");
    Form1->WebBrowser1->Navigate("http://login.example/");
    EXPECT_TRUE(Form1->WebBrowser1->Busy());
    EXPECT_EQ(rig.Runtime.Views(), 0);
    rig.Runtime.Answer();
    ASSERT_EQ(rig.Runtime.Views(), 2);
    EXPECT_EQ(rig.Runtime.Log(0).Navigated,
              (std::vector<std::string>{"about:blank", "http://login.example/"}));
    EXPECT_TRUE(rig.FallbackLog.empty());
}

struct KeyRow {
    const char *name;
    int kind;
    unsigned key;
    bool ctrl;
    bool taken;      // the page never sees it
    int navigations; // the game page asked for again
    bool hidden;     // the game window went to the tray
};

TEST(WebView2EngineTest, KeysTheViewOffersReachTheGameWindowsHook) {
    const KeyRow rows[] = {
        {"F5 reloads the game page", kKeyDown, 0x74, false, true, 1, false},
        {"F9 hides the window to the tray", kKeyDown, 0x78, false, true, 0, true},
        {"Ctrl+N opens no window", kKeyDown, 0x4E, true, true, 0, false},
        {"Ctrl+C stays the page's", kKeyDown, 0x43, true, false, 0, false},
        {"Alt+Left does not go back", kSystemKeyDown, 0x25, false, true, 0, false},
        {"the Back key does not go back", kKeyDown, 0xA6, false, true, 0, false},
    };
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Playing("http://game.example/play?s=1");
        Form2->Show();
        rig.Desktop.CtrlDown = row.ctrl;
        const std::size_t before = rig.Runtime.Log(1).Navigated.size();
        EXPECT_EQ(rig.Runtime.AcceleratorKey(1, row.kind, row.key), row.taken);
        const auto &navigated = rig.Runtime.Log(1).Navigated;
        ASSERT_EQ(navigated.size(), before + std::size_t(row.navigations));
        if (row.navigations) {
            EXPECT_EQ(navigated.back(), "http://game.example/play?s=1");
        }
        EXPECT_EQ(!Form2->Visible(), row.hidden);
    }
}

// The page's full screen (the runtime's ContainsFullScreenElementChanged) and F11 both give
// the browser the whole screen with none of the window's chrome, and leaving gives back the
// window as it was; F11 takes the page's element out of its full screen too.
TEST(WebView2EngineTest, ThePagesFullScreenAndF11GiveTheViewTheWholeScreen) {
    Rig rig;
    rig.Playing("http://game.example/play");
    Form2->Show();
    const TRect before = Form2->BoundsRect();
    // The browser control's place (the desktop stand-in does not pass it on to the view).
    auto viewBounds = [&] { return Form2->WebBrowser1->BoundsRect(); };
    ASSERT_EQ(viewBounds(), Bounds(0, 0, before.Width() - 4, before.Height() - 34));

    rig.Runtime.FullScreenElement(1, true);
    EXPECT_TRUE(Form2->FullScreen().ByPage);
    EXPECT_EQ(Form2->BoundsRect(), Bounds(0, 0, 1920, 1080));
    EXPECT_FALSE(Form2->Panel1->Visible());
    EXPECT_EQ(viewBounds(), Bounds(0, 0, 1920, 1080));
    rig.Runtime.FullScreenElement(1, false);
    EXPECT_FALSE(Form2->FullScreen().Shown());
    EXPECT_EQ(Form2->BoundsRect(), before);
    EXPECT_EQ(viewBounds(), Bounds(0, 0, before.Width() - 4, before.Height() - 34));

    // F11 through the keys the view offers, with and then without the page's own.
    EXPECT_TRUE(rig.Runtime.AcceleratorKey(1, kKeyDown, 0x7A));
    EXPECT_TRUE(Form2->FullScreen().ByKey);
    EXPECT_EQ(viewBounds(), Bounds(0, 0, 1920, 1080));
    rig.Runtime.FullScreenElement(1, true);
    const std::size_t scripts = rig.Runtime.Log(1).Scripts.size();
    EXPECT_TRUE(rig.Runtime.AcceleratorKey(1, kKeyDown, 0x7A));
    EXPECT_FALSE(Form2->FullScreen().Shown());
    EXPECT_EQ(Form2->BoundsRect(), before);
    ASSERT_EQ(rig.Runtime.Log(1).Scripts.size(), scripts + 1);
    EXPECT_EQ(rig.Runtime.Log(1).Scripts.back(), kExitPageFullScreenScript);
}

// The zoom keys set the controller's zoom in the program's steps; the runtime's own Ctrl+wheel
// zoom (which a page that takes the wheel keeps from it) moves one of those steps instead of
// its own.
TEST(WebView2EngineTest, ZoomKeysAndTheRuntimesWheelMoveTheProgramsSteps) {
    Rig rig;
    rig.Playing("http://game.example/play");
    Form2->Show();
    rig.Desktop.CtrlDown = true;
    EXPECT_TRUE(rig.Runtime.AcceleratorKey(1, kKeyDown, 0xBB)); // Ctrl+=
    EXPECT_DOUBLE_EQ(rig.Runtime.Log(1).Zoom, 1.1);
    EXPECT_TRUE(Form2->ZoomPanel->Visible());
    EXPECT_TRUE(rig.Runtime.AcceleratorKey(1, kKeyDown, 0x30)); // Ctrl+0
    EXPECT_DOUBLE_EQ(rig.Runtime.Log(1).Zoom, 1.0);
    rig.Desktop.CtrlDown = false;
    rig.Runtime.RuntimeZoom(1, 1.5);
    EXPECT_EQ(Form2->ZoomPercent(), 110);
    EXPECT_DOUBLE_EQ(rig.Runtime.Log(1).Zoom, 1.1);
    rig.Runtime.RuntimeZoom(1, 0.25);
    EXPECT_EQ(Form2->ZoomPercent(), 100);
    EXPECT_DOUBLE_EQ(rig.Runtime.Log(1).Zoom, 1.0);
    // The equals key without Ctrl is the page's.
    EXPECT_FALSE(rig.Runtime.AcceleratorKey(1, kKeyDown, 0xBB));
}

// A view in a window that is hidden or minimised is told it is hidden, so the runtime stops
// drawing it and slows its timers, as it is for the launcher once the game has its window;
// the game's view, which keeps its pace, is not. The page's own visibility still counts.
TEST(WebView2EngineTest, AViewIsHiddenFromTheRuntimeWhileItsWindowIsAwayUnlessItKeepsPace) {
    using C = TTestWindow::TChange;
    Rig rig;
    TTestWindow launcher, game;
    ASSERT_TRUE(launcher.Inner() && game.Inner());
    IWin32WebEngine *launcherView = rig.NewEngine(launcher.Inner());
    IWin32WebEngine *gameView = rig.NewEngine(game.Inner());
    gameView->SetKeepsPaceHidden(true);
    ASSERT_EQ(rig.Runtime.Views(), 2);
    EXPECT_FALSE(rig.Runtime.Log(0).Visible) << "made in a window not shown yet";
    EXPECT_TRUE(rig.Runtime.Log(1).Visible);

    const struct {
        const char *name;
        C change;
        bool launcherVisible, gameVisible;
    } steps[] = {
        {"shown", C::Show, true, true},       {"hidden", C::Hide, false, true},
        {"shown again", C::Show, true, true}, {"minimised", C::Minimise, false, true},
        {"restored", C::Restore, true, true}, {"moved", C::Move, true, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        launcher.Change(step.change);
        game.Change(step.change);
        EXPECT_EQ(rig.Runtime.Log(0).Visible, step.launcherVisible);
        EXPECT_EQ(rig.Runtime.Log(1).Visible, step.gameVisible);
    }

    // A page the program hides stays hidden whatever its window does, and comes back with it.
    launcherView->SetPageVisible(false);
    gameView->SetPageVisible(false);
    EXPECT_FALSE(rig.Runtime.Log(0).Visible);
    EXPECT_FALSE(rig.Runtime.Log(1).Visible);
    game.Change(C::Hide);
    game.Change(C::Show);
    EXPECT_FALSE(rig.Runtime.Log(1).Visible);
    launcherView->SetPageVisible(true);
    gameView->SetPageVisible(true);
    EXPECT_TRUE(rig.Runtime.Log(0).Visible);
    EXPECT_TRUE(rig.Runtime.Log(1).Visible);

    // A view that stops keeping its pace is told at once that its window is away.
    game.Change(C::Minimise);
    EXPECT_TRUE(rig.Runtime.Log(1).Visible);
    gameView->SetKeepsPaceHidden(false);
    EXPECT_FALSE(rig.Runtime.Log(1).Visible);
}

TEST(WebView2EngineTest, TheGameWindowsMuteIsTheViewsOwnAlsoForANewView) {
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    EXPECT_FALSE(rig.Runtime.Log(1).Muted);
    Form2->SetMuted(true);
    EXPECT_TRUE(rig.Runtime.Log(1).Muted);
    EXPECT_FALSE(rig.Runtime.Log(0).Muted) << "the launcher's page is not the game";
    // The view that replaces one whose browser process ended is muted from the start.
    rig.Runtime.ProcessFailed(1, kBrowserExited);
    ASSERT_EQ(rig.Runtime.Views(), 3);
    EXPECT_TRUE(rig.Runtime.Log(2).Muted);
    Form2->SetMuted(false);
    EXPECT_FALSE(rig.Runtime.Log(2).Muted);
    // Hidden to the tray with "mute while hidden": silent there, audible again when back.
    Form2->Show();
    Form2->SetMuteWhileHidden(true);
    Form2->N2->Click();
    EXPECT_TRUE(rig.Runtime.Log(2).Muted);
    Form2->N7->Click();
    EXPECT_FALSE(rig.Runtime.Log(2).Muted);
}

TEST(WebView2EngineTest, ASnapshotIsTheViewsPreviewAsPng) {
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    std::optional<std::string> png;
    Form2->WebBrowser1->Snapshot([&](std::string bytes) { png = std::move(bytes); });
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, rig.Runtime.Log(1).Preview);
}

TEST(WebView2EngineTest, AnEndedPageProcessReloadsOnceThenShowsTheCrashPage) {
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    const std::size_t before = rig.Runtime.Log(1).Navigated.size();
    rig.Runtime.ProcessFailed(1, kRenderExited);
    ASSERT_EQ(rig.Runtime.Log(1).Navigated.size(), before + 1);
    EXPECT_EQ(rig.Runtime.Log(1).Navigated.back(), "http://game.example/play?s=1");
    // Again at once: the page of our own instead of a loop of reloads.
    rig.Runtime.ProcessFailed(1, kRenderExited);
    EXPECT_EQ(rig.Runtime.Log(1).Navigated.size(), before + 1);
    ASSERT_EQ(rig.Runtime.Log(1).Strings.size(), 1u);
    EXPECT_NE(rig.Runtime.Log(1).Strings[0].find("http://game.example/play?s=1"),
              std::string::npos);
}

TEST(WebView2EngineTest, AnEndedBrowserProcessGetsANewViewThatLoadsThePageAgain) {
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    rig.Runtime.ProcessFailed(1, kBrowserExited);
    EXPECT_TRUE(rig.Runtime.Log(1).Closed);
    ASSERT_EQ(rig.Runtime.Views(), 3);
    EXPECT_EQ(rig.Runtime.Log(2).Parent, rig.Runtime.Log(1).Parent);
    EXPECT_EQ(rig.Runtime.Log(2).Navigated,
              (std::vector<std::string>{"http://game.example/play?s=1"}));
    EXPECT_EQ(rig.Runtime.Starts(), 2); // the environment died with its browser process
    EXPECT_TRUE(rig.FallbackLog.empty());
}

TEST(WebView2EngineTest, TheNetworksFailuresShowTheProgramsPageUnderTheFailingAddress) {
    struct Row {
        const char *name;
        int status;
        bool errorPage;
    } rows[] = {
        {"name not resolved", kNameNotResolved, true},
        {"stopped or replaced", kOperationCanceled, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Windows();
        Form2->StartGameUrl(83, "http://nowhere.example/");
        rig.Runtime.NavigationStarting(1, 3, "http://nowhere.example/");
        rig.Runtime.NavigationCompleted(1, 3, false, row.status);
        EXPECT_EQ(rig.Runtime.Log(1).Strings.size(), row.errorPage ? 1u : 0u);
        if (row.errorPage) {
            EXPECT_EQ(Form2->WebBrowser1->LocationURL(), "http://nowhere.example/");
            // The error page itself is no navigation of the page's.
            rig.Runtime.NavigationStarting(1, 4, "about:blank");
            rig.Runtime.NavigationCompleted(1, 4, true, 0, true, "about:blank");
            EXPECT_EQ(Form2->WebBrowser1->LocationURL(), "http://nowhere.example/");
            EXPECT_FALSE(Form2->WebBrowser1->Busy());
        }
    }
}

TEST(WebView2EngineTest, APagesNewWindowIsAPopupOfTheSameEnvironment) {
    struct Row {
        const char *name;
        bool hasSize;
        int width, height;
        int expectWidth, expectHeight;
    } rows[] = {
        {"the size asked for", true, 800, 600, 800, 600},
        {"no size asked for: the popups' size", false, 0, 0, 1024, 720},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Session->PlaceNewWindow = [](const TWebView2NewWindow &r) {
            return TWebView2Bounds{40, 40, r.HasSize ? r.Width : 1024, r.HasSize ? r.Height : 720,
                                   true};
        };
        rig.Windows();
        const TFakeNewWindow w = rig.Runtime.NewWindowRequested(0, "http://forum.example/",
                                                                row.hasSize, row.width, row.height);
        EXPECT_TRUE(w.Handled);
        EXPECT_TRUE(w.DeferralDone);
        ASSERT_EQ(w.View, 2); // made by the same environment, so it shares the cookies
        EXPECT_EQ(rig.Runtime.Starts(), 1);
        EXPECT_EQ(w.Width, row.expectWidth);
        EXPECT_EQ(w.Height, row.expectHeight);
        const TFakeNewWindow again = rig.Runtime.NewWindowRequested(2, "http://forum.example/2");
        EXPECT_EQ(again.View, 3); // a window that window opens in turn
        // A script's window without a gesture of the player's: handled, with no window.
        const TFakeNewWindow script = rig.Runtime.NewWindowRequested(
            0, "http://ads.example/", false, 0, 0, /*userInitiated=*/false);
        EXPECT_TRUE(script.Handled);
        EXPECT_EQ(script.View, -1);
    }
}

TEST(WebView2EngineTest, TheCleanerClearsTheCacheKindsAndNeverTheCookies) {
    Rig rig;
    TWebView2UrlCache cache([&] { return ClearWebView2Cache(*rig.Session, 2000); });
    // Before any view exists there is nothing to clear with; the walk still ends.
    WalkUrlCache(cache);
    EXPECT_EQ(rig.Runtime.ClearCalls(), 0);
    rig.Windows();
    WalkUrlCache(cache);
    EXPECT_EQ(rig.Runtime.ClearCalls(), 1);
    EXPECT_EQ(rig.Runtime.ClearedKinds(), kDiskCache | kCacheStorage);
    EXPECT_EQ(rig.Runtime.ClearedKinds() & (kCookies | kAllSite | kAllProfile), 0);
    // A refusal is a failed deletion, which the walk passes over like any other.
    rig.Runtime.SetClearResult(long(0x80004005)); // E_FAIL
    EXPECT_EQ(cache.DeleteUrlCacheEntry(TWebView2UrlCache::kCacheEntry), 0);
    EXPECT_EQ(cache.DeleteUrlCacheEntry(TWebView2UrlCache::kCookieEntry), 0);
    EXPECT_EQ(rig.Runtime.ClearCalls(), 2);
}

TEST(WebView2EngineTest, ScriptDialogsAreTheProgramsOwnOnceItsBoxIsThere) {
    {
        // Without a box of the program's the runtime's own dialogs stay on.
        Rig rig;
        rig.Windows();
        EXPECT_TRUE(rig.Runtime.Log(1).DefaultDialogs);
    }
    std::vector<TPageDialogQuestion> asked;
    TPageDialogAnswer next;
    SetWin32PageDialogBox([&](const TPageDialogQuestion &q) {
        asked.push_back(q);
        return next;
    });
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    EXPECT_FALSE(rig.Runtime.Log(1).DefaultDialogs);
    const std::string page = "http://game.example:8080/play?s=1";

    next = {true, "", false};
    EXPECT_TRUE(rig.Runtime.ScriptDialogOpening(1, 0, page, "welcome").Accepted);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Kind, TScriptDialogKind::Alert);
    EXPECT_NE(asked[0].Text.Text.find("game.example"), std::string::npos);
    EXPECT_NE(asked[0].Text.Text.find("welcome"), std::string::npos);
    EXPECT_FALSE(asked[0].OfferStop); // the page's first dialog
    EXPECT_NE(asked[0].Owner, nullptr);

    next = {true, "玩家一", false};
    const auto prompt = rig.Runtime.ScriptDialogOpening(1, 2, page, "name?", "guest");
    EXPECT_TRUE(prompt.Accepted);
    EXPECT_EQ(prompt.Text, "玩家一");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].DefaultText, "guest");
    EXPECT_TRUE(asked[1].OfferStop);

    // The player stops them: questions are cancelled unasked, leaving stays possible.
    next = {false, "", true};
    EXPECT_FALSE(rig.Runtime.ScriptDialogOpening(1, 1, page, "sure?").Accepted);
    EXPECT_FALSE(rig.Runtime.ScriptDialogOpening(1, 1, page, "really?").Accepted);
    EXPECT_TRUE(rig.Runtime.ScriptDialogOpening(1, 3, page, "").Accepted);
    EXPECT_EQ(asked.size(), 3u);
    // Another page loaded: its dialogs are asked again, the first without the choice.
    rig.Runtime.NavigationStarting(1, 20, "http://game.example/next");
    rig.Runtime.NavigationCompleted(1, 20, true, 0, true, "http://game.example/next");
    next = {true, "", false};
    EXPECT_TRUE(rig.Runtime.ScriptDialogOpening(1, 1, page, "sure?").Accepted);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_FALSE(asked[3].OfferStop);
    SetWin32PageDialogBox(nullptr);
}

// The program's download presenter as the player answers it, remembering what it showed.
struct RecordingDownloadBox : IDownloadPresenter {
    bool Agree = true;
    std::vector<std::string> Questions, Lines, Notices;
    std::optional<std::string> Folder;
    std::function<void()> Stop;
    int Ended = 0;
    bool Ask(void *, const TDownloadText &q) override {
        Questions.push_back(q.Text);
        return Agree;
    }
    void Progress(const void *, void *, const std::string &, const std::string &line,
                  std::optional<double>, std::function<void()> stop) override {
        Lines.push_back(line);
        Stop = std::move(stop);
    }
    void ProgressEnded(const void *) override { ++Ended; }
    void Notice(void *, const TDownloadText &notice,
                const std::optional<std::string> &folder) override {
        Notices.push_back(notice.Text);
        Folder = folder;
    }
};

TEST(WebView2EngineTest, DownloadsGoWhereThePlayerAgreesUnderAFreeName) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "tarvessa-webview2-downloads";
    fs::remove_all(folder);
    RecordingDownloadBox box;
    SetWin32DownloadBox(&box);
    SetWin32DownloadsFolder([&] { return folder.string(); });
    Rig rig;
    rig.Playing("http://game.example/play?s=1");
    const std::string suggested = "C:\\Users\\p\\Downloads\\client-setup.exe";

    // Refused: nothing saved, and no folder made for it.
    box.Agree = false;
    const auto refused =
        rig.Runtime.DownloadStarting(1, "http://files.example/client-setup.exe", suggested, 2048);
    EXPECT_TRUE(refused.Cancelled);
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_EQ(box.Questions.size(), 1u);
    EXPECT_NE(box.Questions[0].find("client-setup.exe"), std::string::npos);
    EXPECT_NE(box.Questions[0].find("files.example"), std::string::npos);

    // Agreed, with a file of that name already there: saved beside it, never over it.
    fs::create_directories(folder);
    std::ofstream(folder / "client-setup.exe") << "older";
    box.Agree = true;
    const auto saved =
        rig.Runtime.DownloadStarting(1, "http://files.example/client-setup.exe", suggested, 2048);
    EXPECT_FALSE(saved.Cancelled);
    EXPECT_TRUE(saved.Handled); // the runtime's own download window stays away
    // It is written to a partial file, and takes its free name once whole.
    EXPECT_EQ(fs::path(saved.Path), folder / PartialDownloadName("client-setup (1).exe"));
    rig.Runtime.DownloadProgress(1024);
    ASSERT_EQ(box.Lines.size(), 1u);
    EXPECT_NE(box.Lines[0].find("client-setup (1).exe"), std::string::npos);
    rig.Runtime.DownloadState(2); // completed
    EXPECT_TRUE(fs::exists(folder / "client-setup (1).exe"));
    EXPECT_FALSE(fs::exists(fs::path(saved.Path)));
    ASSERT_EQ(box.Notices.size(), 1u);
    ASSERT_TRUE(box.Folder.has_value());
    EXPECT_EQ(fs::path(*box.Folder), folder);
    EXPECT_EQ(box.Ended, 1);

    // One that breaks off gets the failure notice.
    const auto broken =
        rig.Runtime.DownloadStarting(1, "http://files.example/a.zip", "C:\\t\\a.zip");
    EXPECT_FALSE(broken.Cancelled);
    rig.Runtime.DownloadState(1); // interrupted
    ASSERT_EQ(box.Notices.size(), 2u);
    EXPECT_NE(box.Notices[1], box.Notices[0]);
    EXPECT_NE(box.Notices[1].find("a.zip"), std::string::npos);

    // Closing the progress stops the download, with no notice after.
    const auto stopped =
        rig.Runtime.DownloadStarting(1, "http://files.example/b.zip", "C:\\t\\b.zip", 4096);
    EXPECT_FALSE(stopped.Cancelled);
    rig.Runtime.DownloadProgress(100);
    ASSERT_TRUE(box.Stop);
    box.Stop();
    EXPECT_TRUE(rig.Runtime.DownloadCancelled());
    rig.Runtime.DownloadState(1); // interrupted by the cancel
    EXPECT_EQ(box.Notices.size(), 2u);

    SetWin32DownloadBox(nullptr);
    SetWin32DownloadsFolder(nullptr);
    fs::remove_all(folder);
}

struct FallbackRow {
    const char *name;
    TFakeWebView2::TStart start;
    bool held; // the runtime's answer comes after the windows asked for their pages
};

TEST(WebView2EngineTest, WhenTheRuntimeDoesNotWorkTheSystemControlGetsEverythingAsked) {
    const FallbackRow rows[] = {
        {"the start is refused", TFakeWebView2::TStart::Refuses, false},
        {"the environment fails later", TFakeWebView2::TStart::FailsLater, true},
        {"no view can be made", TFakeWebView2::TStart::NoControllers, true},
    };
    for (const FallbackRow &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig(row.start);
        int told = 0;
        rig.Session->OnFailed = [&told] { ++told; };
        rig.Runtime.HoldAnswers(row.held);
        IWin32WebEngine *engine = rig.NewEngine();
        engine->Navigate(Request("about:blank"));
        TWebRequest post = Request("http://game.example/enter");
        post.Method = "POST";
        post.PostData = "a=1";
        engine->Navigate(post);
        if (row.held)
            rig.Runtime.Answer();
        EXPECT_EQ(rig.FallbackLog,
                  (std::vector<std::string>{"GET about:blank", "POST http://game.example/enter"}));
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(rig.Session->Failed());
        engine->Navigate(Request("http://after.example/"));
        EXPECT_EQ(rig.FallbackLog.back(), "GET http://after.example/");
        EXPECT_EQ(rig.Runtime.Views(), 0);
    }
}

} // namespace

// The browser peer's engine (IWebEngine over the WebBrowser control), under Wine, against a
// loopback HTTP server inside this program: what a page's navigation reports to the program,
// and what the server then receives or never receives.

#include "platform/win32/Win32WebEngine.h"

#include "BrowserTestSupport.h"
#include "launcher/HandOff.h"
#include "platform/web/FramePolicy.h"
#include "platform/win32/ProcessAudio.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32Popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace browsertest;

struct TSeen {
    TWebFrame Frame;
    TWebRequest Request;
};

// Stands in for the launcher's form: records every before-navigate and cancels those whose
// address holds the marker, as the hand-off cancels the game's address.
class TEngineEvents : public IWebEngineEvents {
public:
    std::vector<TSeen> Navigations;
    std::vector<std::pair<std::string, TLoadFailure>> Failures;
    // Every completion and title, in order: "nav URL", "download", "doc URL", "title TEXT".
    std::vector<std::string> Reports;
    std::string CancelMarker = "/never";
    std::function<void(TWebRequest &, bool &)> OnBefore;
    // The page the program shows for a failure, if any.
    std::function<std::optional<std::string>(const std::string &)> OnFailure;

    void BeforeNavigate(const TWebFrame &frame, TWebRequest &request, bool &cancel) override {
        Navigations.push_back({frame, request});
        cancel = request.Url.find(CancelMarker) != std::string::npos;
        if (OnBefore)
            OnBefore(request, cancel);
    }
    void NavigateComplete(const TWebFrame &, const std::string &url) override {
        Reports.push_back("nav " + url);
    }
    void DocumentComplete(const TWebFrame &, const std::string &url) override {
        Reports.push_back("doc " + url);
    }
    void DownloadComplete() override { Reports.push_back("download"); }
    void TitleChange(const std::string &title) override { Reports.push_back("title " + title); }
    std::optional<std::string> LoadFailed(const std::string &url, TLoadFailure failure) override {
        Failures.emplace_back(url, failure);
        return OnFailure ? OnFailure(url) : std::nullopt;
    }

    const TSeen *Find(const std::string &url) const {
        for (const TSeen &n : Navigations)
            if (n.Request.Url == url)
                return &n;
        return nullptr;
    }
};

// NWMF_USERINITED | NWMF_FIRST: the first window a click of the player's asks for.
constexpr unsigned long kPlayersFirstWindow = 0x2 | 0x4;

class Win32WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartOle());
        FWindow = CreateTestWindow();
        ASSERT_NE(FWindow, nullptr);
        Engine = CreateWin32WebEngine(FWindow);
        ASSERT_TRUE(Engine->Created());
        Engine->SetBounds(0, 0, 640, 480);
        Engine->SetEvents(&Events);
    }
    void TearDown() override {
        CloseAllPopups();
        Engine.reset();
        DestroyTestWindow(FWindow);
        StopOle();
    }
    static TWebRequest Get(const std::string &url) {
        TWebRequest r;
        r.Url = url;
        return r;
    }

    // The control's part: a page asks for a new window at the player's click (the control's
    // flags for the first window of a user-initiated action). Returns the popup opened.
    TOpenPopup OpenNewWindow() {
        bool cancel = true;
        TWebBrowserHost *target = nullptr;
        Engine->ControlEvents().NewWindow(
            {Server.Url("/forum"), Server.Url("/login"), kPlayersFirstWindow}, cancel, target);
        EXPECT_FALSE(cancel);
        EXPECT_NE(target, nullptr);
        const std::vector<TOpenPopup> open = OpenPopups();
        return open.empty() ? TOpenPopup{} : open.back();
    }

    TServer Server;
    TEngineEvents Events;
    std::unique_ptr<IWin32WebEngine> Engine;
    void *FWindow = nullptr;
};

TEST_F(Win32WebEngineTest, BeforeNavigateReportsTheTopPagesRequestBeforeItIsMade) {
    const std::string url = Server.Url("/start?channel=83");
    Engine->Navigate(Get(url));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/start?channel=83"); }));
    const TSeen *seen = Events.Find(url);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->Frame.IsTop);
    EXPECT_NE(seen->Frame.Id, nullptr);
    EXPECT_EQ(seen->Request.Method, "GET");
    EXPECT_TRUE(seen->Request.PostData.empty());
}

// A frame is told with the origin of the document the control says it holds, and only a frame
// of the top page's own site may steer the program.
TEST_F(Win32WebEngineTest, AFramesNavigationIsToldWithTheFramesOriginAsTheControlSaysIt) {
    const std::string top = "http://www.operator.example/login";
    const struct {
        const char *name;
        std::string frameUrl;
        std::string origin;
        bool maySteer;
    } rows[] = {
        {"an ad network's frame", "http://127.0.0.3/ad", "http://127.0.0.3", false},
        {"the operator's passport frame", "https://passport.operator.example:8443/f",
         "https://passport.operator.example:8443", true},
        {"a frame the control could not name", "", "", false},
    };
    int frame = 0;
    for (const auto &row : rows) {
        Events.Navigations.clear();
        TBrowserNavigation n;
        n.Url = "client://loadgame|http://127.0.0.3/evil";
        n.TopLevel = false;
        n.Frame = &frame;
        n.FrameUrl = row.frameUrl;
        bool cancel = false;
        Engine->ControlEvents().BeforeNavigate2(n, cancel);
        ASSERT_EQ(Events.Navigations.size(), 1u) << row.name;
        const TWebFrame &seen = Events.Navigations[0].Frame;
        EXPECT_FALSE(seen.IsTop) << row.name;
        EXPECT_EQ(seen.Id, &frame) << row.name;
        EXPECT_EQ(seen.Origin, row.origin) << row.name;
        EXPECT_EQ(MaySteer(seen, top), row.maySteer) << row.name;
    }
}

// The control plays in this process, so its mute is the process's audio session, as the
// system's volume mixer shows it.
TEST_F(Win32WebEngineTest, MuteSilencesTheProcesssOwnAudioSession) {
    if (!SetProcessAudioMuted(false))
        GTEST_SKIP() << "this system offers the process no playback device";
    ASSERT_FALSE(ProcessAudioMuted());
    Engine->SetMuted(true);
    EXPECT_TRUE(ProcessAudioMuted());
    Engine->SetMuted(false);
    EXPECT_FALSE(ProcessAudioMuted());
    Engine->SetMuted(true);
    EXPECT_TRUE(ProcessAudioMuted());
    Engine->SetMuted(false);
}

// The control's window draws itself into the picture, at the control's size. (Wine draws no
// page, so only the size and the format are what a player would see.)
TEST_F(Win32WebEngineTest, ASnapshotIsAPngOfTheControlsWindow) {
    std::string png;
    Engine->Snapshot([&](std::string bytes) { png = std::move(bytes); });
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(w32::DecodePng(png.data(), png.size(), width, height, pixels));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(Win32WebEngineTest, CancelInBeforeNavigateKeepsTheRequestFromTheServer) {
    Events.CancelMarker = "/game";
    const std::string game = Server.Url("/game?ticket=1");
    Engine->Navigate(Get(game));
    ASSERT_TRUE(PumpUntil([&] { return Events.Find(game) != nullptr; }));
    // A later request that reaches the server shows that the cancelled one had its chance.
    Engine->Navigate(Get(Server.Url("/after")));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/after"); }));
    EXPECT_FALSE(Server.Saw("/game?ticket=1"));
}

TEST_F(Win32WebEngineTest, PostRequestReachesTheServerAndIsReportedAsPost) {
    TWebRequest request;
    request.Url = Server.Url("/login");
    request.Method = "POST";
    request.PostData = "user=a&pass=b%26c";
    request.Headers = "Content-Type: application/x-www-form-urlencoded\r\nX-Tarvessa: hand-off\r\n";
    Engine->Navigate(request);
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/login"); }));
    const TRequestSeen received = Server.Requests().back();
    EXPECT_EQ(received.Method, "POST");
    EXPECT_EQ(received.Body, request.PostData);
    EXPECT_NE(received.Headers.find("X-Tarvessa: hand-off"), std::string::npos);

    // Wine 8 reports the body's length but not its bytes (see WebBrowserHostTest), so the
    // program's view of it is held to its method, length and headers here.
    const TSeen *seen = Events.Find(request.Url);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->Request.Method, "POST");
    EXPECT_EQ(seen->Request.PostData.size(), request.PostData.size());
    EXPECT_NE(seen->Request.Headers.find("X-Tarvessa: hand-off"), std::string::npos);
}

TEST_F(Win32WebEngineTest, OnlyAPageThatCannotBeReachedIsReportedAsLoadFailure) {
    // A page the server answers is no failure, even where the control cannot show it (Wine's
    // has no HTML engine here).
    Engine->Navigate(Get(Server.Url("/served")));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/served"); }));
    // Port 1 on loopback has no server: the connection is refused at once. Wine reports it as a
    // download failure rather than a refused connection, so only the report is held to here.
    const std::string url = "http://127.0.0.1:1/start";
    Engine->Navigate(Get(url));
    ASSERT_TRUE(PumpUntil([&] { return !Events.Failures.empty(); }));
    ASSERT_EQ(Events.Failures.size(), 1u);
    EXPECT_EQ(Events.Failures[0].first, url);
}

// ---------------------------------------------------------------------------------------------
// A page's new window: a popup of this process, at the size the page asked for or the
// popups' size, always inside the work area.

struct TPopupRow {
    const char *name;
    std::optional<long> left, top, width, height;
    // The content size expected; none where the work area decides.
    std::optional<int> expectWidth, expectHeight;
    std::optional<int> expectLeft, expectTop;
};

TEST_F(Win32WebEngineTest, NewWindowIsAPopupOfTheAskedSizeInsideTheWorkArea) {
    const TScreenBox area = WorkAreaBox();
    ASSERT_GE(area.Width(), 1100) << "the test's screen must hold a popup";
    const TPopupRow rows[] = {
        {"NoSizeAskedGetsThePopupSize", {}, {}, {}, {}, 1024, 720, {}, {}},
        {"SizeAndPlaceAsAsked", 40, 50, 500, 300, 500, 300, 40, 50},
        {"SizeOnlyAtTheDesktopsPlace", {}, {}, 640, 400, 640, 400, {}, {}},
        {"TooLargeIsKeptInsideTheWorkArea", {}, {}, 5000, 4000, {}, {}, {}, {}},
        {"PlaceOffTheScreenIsPulledIn", -400, 3000, 400, 300, 400, 300, {}, {}},
    };
    for (const TPopupRow &row : rows) {
        SCOPED_TRACE(row.name);
        const TOpenPopup popup = OpenNewWindow();
        ASSERT_NE(popup.Frame, nullptr);
        EXPECT_FALSE(IsShown(popup.Frame)) << "shown before the control has set it up";
        auto set = [&](TBrowserWindowSetting setting, const std::optional<long> &value) {
            if (value)
                popup.Events->WindowSetting(setting, *value);
        };
        set(TBrowserWindowSetting::Left, row.left);
        set(TBrowserWindowSetting::Top, row.top);
        set(TBrowserWindowSetting::Width, row.width);
        set(TBrowserWindowSetting::Height, row.height);
        popup.Events->VisibleRequest(true);
        EXPECT_TRUE(IsShown(popup.Frame));

        const TScreenBox client = ClientBoxOf(popup.Frame);
        const TScreenBox whole = WindowBoxOf(popup.Frame);
        if (row.expectWidth) {
            EXPECT_EQ(client.Width(), *row.expectWidth);
            EXPECT_EQ(client.Height(), *row.expectHeight);
        }
        if (row.expectLeft) {
            EXPECT_EQ(client.Left, *row.expectLeft);
            EXPECT_EQ(client.Top, *row.expectTop);
        }
        EXPECT_GE(whole.Left, area.Left);
        EXPECT_GE(whole.Top, area.Top);
        EXPECT_LE(whole.Right, area.Right);
        EXPECT_LE(whole.Bottom, area.Bottom);
        CloseAllPopups();
    }
}

TEST_F(Win32WebEngineTest, PopupShowsItselfTakesThePagesTitleAndClosesWithThePage) {
    const TOpenPopup popup = OpenNewWindow();
    ASSERT_NE(popup.Frame, nullptr);
    // A control that never asks for its window to be shown still gets it shown.
    EXPECT_TRUE(PumpUntil([&] { return IsShown(popup.Frame); }, std::chrono::seconds(5)));
    popup.Events->TitleChange("火爆论坛 - 首页");
    EXPECT_EQ(TitleOf(popup.Frame), "火爆论坛 - 首页");

    // window.close: the control is told not to close the window under itself, and the window
    // goes once the loop is back.
    bool cancel = false;
    popup.Events->WindowClosing(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowAlive(popup.Frame); }));
    EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(Win32WebEngineTest, PopupsPageCarriesTheLoginsCookie) {
    // The login page's answer sets the session cookie in this process.
    Server.AnswerWith("/login", "Set-Cookie: session=t83k; Path=/\r\n");
    Engine->Navigate(Get(Server.Url("/login")));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/login"); }));

    bool cancel = true;
    TWebBrowserHost *target = nullptr;
    Engine->ControlEvents().NewWindow(
        {Server.Url("/recharge"), Server.Url("/login"), kPlayersFirstWindow}, cancel, target);
    ASSERT_NE(target, nullptr);
    // The control hands the new window's page to the popup's control, which loads it.
    ASSERT_TRUE(target->Navigate(Server.Url("/recharge")));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/recharge"); }));
    for (const TRequestSeen &r : Server.Requests()) {
        if (r.Path == "/recharge") {
            EXPECT_NE(r.Headers.find("session=t83k"), std::string::npos) << r.Headers;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Titles and the program's own pages.

TEST_F(Win32WebEngineTest, OnlyThePlayersActionOpensAWindowAndOnlyItsFirst) {
    struct Row {
        const char *name;
        unsigned long flags;
    } rows[] = {
        {"a script without a click", 0},
        {"the rest of a burst from one click", 0x2},
        {"first of an action that was not the player's", 0x4},
        {"a page unloading", 0x1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool cancel = false;
        TWebBrowserHost *target = nullptr;
        Engine->ControlEvents().NewWindow({Server.Url("/ad"), Server.Url("/login"), row.flags},
                                          cancel, target);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(target, nullptr);
    }
    EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(Win32WebEngineTest, ACertificateTheControlRefusesGetsTheProgramsPageNotItsOwn) {
    struct Row {
        const char *name;
        unsigned long status;
        TLoadFailure failure;
    } rows[] = {
        {"unknown authority", 12045, TLoadFailure::CertificateUntrusted},
        {"out of date", 12037, TLoadFailure::CertificateExpired},
        {"another name", 12038, TLoadFailure::CertificateWrongName},
        {"invalid certificate", 0x800C0019, TLoadFailure::CertificateUntrusted},
    };
    Events.OnFailure = [](const std::string &) -> std::optional<std::string> {
        return "<html><head><title>无法打开页面</title></head></html>";
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool cancel = false;
        Engine->ControlEvents().NavigateError("https://127.0.0.1:1/", "", long(row.status), cancel);
        EXPECT_TRUE(cancel) << "the control would show its page, which offers a way past";
        ASSERT_FALSE(Events.Failures.empty());
        EXPECT_EQ(Events.Failures.back().second, row.failure);
    }
}

TEST_F(Win32WebEngineTest, TitleReachesTheProgramAndThePageCannotCloseTheProgramsWindow) {
    Engine->ControlEvents().TitleChange("塔维萨");
    ASSERT_FALSE(Events.Reports.empty());
    EXPECT_EQ(Events.Reports.back(), "title 塔维萨");
    bool cancel = false;
    Engine->ControlEvents().WindowClosing(cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(Win32WebEngineTest, ErrorPageReplacesTheControlsOwnAndIsToldUnderTheFailedAddress) {
    const std::string failed = "http://127.0.0.1:1/game";
    Events.OnFailure = [](const std::string &) -> std::optional<std::string> {
        return "<html><head><title>无法打开页面</title></head></html>";
    };
    IWebBrowserHostEvents &control = Engine->ControlEvents();
    bool cancel = false;
    control.NavigateError(failed, "", static_cast<long>(0x800C0004), cancel);
    EXPECT_TRUE(cancel) << "the control would show its own error page";
    ASSERT_EQ(Events.Failures.size(), 1u);
    EXPECT_EQ(Events.Failures[0].second, TLoadFailure::NoConnection);

    // The blank document the page is written into is the engine's own: the program hears of
    // none of its steps, and then of the page, under the address that failed.
    const std::size_t before = Events.Navigations.size();
    bool blankCancel = false;
    control.BeforeNavigate2({"about:blank", 0, "", {}, "", true, nullptr, ""}, blankCancel);
    control.TitleChange("about:blank");
    control.NavigateComplete2("about:blank", true);
    control.DocumentComplete("about:blank", true);
    EXPECT_FALSE(blankCancel);
    EXPECT_EQ(Events.Navigations.size(), before);
    EXPECT_EQ(Events.Reports,
              (std::vector<std::string>{"nav " + failed, "download", "doc " + failed}));
    EXPECT_EQ(Engine->LocationURL(), failed);

    // A frame that fails is not the page: nothing is shown for it.
    bool frameCancel = false;
    control.NavigateError("http://127.0.0.1:1/ad", "banner", static_cast<long>(0x800C0004),
                          frameCancel);
    EXPECT_FALSE(frameCancel);
    EXPECT_EQ(Events.Failures.size(), 1u);

    // The player's retry is a navigation of the page again, and the address is the control's.
    control.BeforeNavigate2({Server.Url("/game"), 0, "", {}, "", true, nullptr, ""}, blankCancel);
    EXPECT_EQ(Events.Navigations.back().Request.Url, Server.Url("/game"));
    EXPECT_NE(Engine->LocationURL(), failed);
}

// ---------------------------------------------------------------------------------------------
// The hand-off end to end: the login page's marked navigation, as the control reports it, is
// cancelled, and the game window's engine replays it with its method, headers and body.

TEST_F(Win32WebEngineTest, HandedOffRequestReachesTheGameServerWholeFromTheGameEngine) {
    void *gameWindow = CreateTestWindow();
    std::unique_ptr<IWin32WebEngine> game = CreateWin32WebEngine(gameWindow);
    ASSERT_TRUE(game->Created());
    Events.OnBefore = [&](TWebRequest &request, bool &cancel) {
        const THandOff handOff = BeforeNavigateHandOff(83, request.Url);
        if (handOff.Rule != THandOffRule::LoadGameRequest)
            return;
        cancel = true;
        TWebRequest replay = request;
        replay.Url = handOff.Address;
        replay.TargetFrameName = "_self";
        game->Navigate(replay);
    };

    const std::string body = "ticket=9f2%26a&server=3";
    TBrowserNavigation marked;
    marked.Url = "client://loadgame|" + Server.Url("/game/enter");
    marked.PostData.assign(body.begin(), body.end());
    marked.Headers = "Content-Type: application/x-www-form-urlencoded\r\nX-Channel: 83\r\n";
    bool cancel = false;
    Engine->ControlEvents().BeforeNavigate2(marked, cancel);
    EXPECT_TRUE(cancel);

    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/game/enter"); }));
    const TRequestSeen received = Server.Requests().back();
    EXPECT_EQ(received.Method, "POST");
    EXPECT_EQ(received.Body, body);
    EXPECT_NE(received.Headers.find("X-Channel: 83"), std::string::npos);
    EXPECT_NE(received.Headers.find("application/x-www-form-urlencoded"), std::string::npos);
    game.reset();
    DestroyTestWindow(gameWindow);
}

} // namespace

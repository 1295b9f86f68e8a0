// The browser peer's engine (IWebEngine over the WebBrowser control), under Wine, against a
// loopback HTTP server inside this program: what a page's navigation reports to the program,
// and what the server then receives or never receives.

#include "platform/win32/Win32WebEngine.h"

#include "BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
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
    std::string CancelMarker = "/never";

    void BeforeNavigate(const TWebFrame &frame, TWebRequest &request, bool &cancel) override {
        Navigations.push_back({frame, request});
        cancel = request.Url.find(CancelMarker) != std::string::npos;
    }
    void NavigateComplete(const TWebFrame &, const std::string &) override {}
    void DocumentComplete(const TWebFrame &, const std::string &) override {}
    void DownloadComplete() override {}
    void TitleChange(const std::string &) override {}
    void LoadFailed(const std::string &url, TLoadFailure failure) override {
        Failures.emplace_back(url, failure);
    }

    const TSeen *Find(const std::string &url) const {
        for (const TSeen &n : Navigations)
            if (n.Request.Url == url)
                return &n;
        return nullptr;
    }
};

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
        Engine.reset();
        DestroyTestWindow(FWindow);
        StopOle();
    }
    static TWebRequest Get(const std::string &url) {
        TWebRequest r;
        r.Url = url;
        return r;
    }

    TServer Server;
    TEngineEvents Events;
    std::unique_ptr<IWin32WebEngine> Engine;

private:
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

} // namespace

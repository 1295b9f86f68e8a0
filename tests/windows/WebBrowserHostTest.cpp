// The WebBrowser control hosted by TWebBrowserHost, under Wine, against a loopback HTTP server
// run inside this program. Wine's control sends its requests but has no HTML engine here, so
// these tests look at what the control asks for and what the server receives, never at pages.

#include "platform/win32/WebBrowserHost.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

// Winsock's header must come before windows.h, which would bring in the old one.
#include <winsock2.h>

#include <windows.h>

#include <exdispid.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class TRecorder : public IWebBrowserHostEvents {
public:
    std::vector<TBrowserNavigation> Navigations;
    // Addresses containing this text are cancelled in BeforeNavigate2.
    std::string CancelMarker = "/never";

    void BeforeNavigate2(const TBrowserNavigation &navigation, bool &cancel) override {
        Navigations.push_back(navigation);
        cancel = navigation.Url.find(CancelMarker) != std::string::npos;
    }
    // Wine's control without an HTML engine never commits a page, so these never come here.
    void NavigateComplete2(const std::string &, bool) override {}
    void DocumentComplete(const std::string &, bool) override {}
    void NewWindow(const TBrowserNewWindow &, bool &cancel, TWebBrowserHost *&) override {
        cancel = true;
    }

    const TBrowserNavigation *Find(const std::string &url) const {
        for (const TBrowserNavigation &n : Navigations)
            if (n.Url == url)
                return &n;
        return nullptr;
    }
};

class WebBrowserHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        FWindow = CreateWindowExW(0, L"STATIC", L"browser test", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                  480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(FWindow, nullptr);
        Host = std::make_unique<TWebBrowserHost>(FWindow, &Events);
        ASSERT_TRUE(Host->Created());
        Host->SetBounds(0, 0, 640, 480);
    }
    void TearDown() override {
        Host.reset();
        if (FWindow)
            DestroyWindow(FWindow);
        OleUninitialize();
    }

    TLoopbackServer Server;
    TRecorder Events;
    std::unique_ptr<TWebBrowserHost> Host;

private:
    HWND FWindow = nullptr;
};

TEST_F(WebBrowserHostTest, GetReachesTheServerAfterBeforeNavigate2) {
    const std::string url = Server.Url("/start?channel=17");
    ASSERT_TRUE(Host->Navigate(url));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/start?channel=17"); }));
    const TBrowserNavigation *seen = Events.Find(url);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->TopLevel);
    EXPECT_TRUE(seen->PostData.empty());
    EXPECT_EQ(Server.Requests().back().Method, "GET");
}

TEST_F(WebBrowserHostTest, CancelledNavigationNeverReachesTheServer) {
    Events.CancelMarker = "/blocked";
    const std::string blocked = Server.Url("/blocked");
    ASSERT_TRUE(Host->Navigate(blocked));
    ASSERT_TRUE(PumpUntil([&] { return Events.Find(blocked) != nullptr; }));
    // A later request that does reach the server shows that the cancelled one had its chance.
    ASSERT_TRUE(Host->Navigate(Server.Url("/after")));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/after"); }));
    EXPECT_FALSE(Server.Saw("/blocked"));
}

TEST_F(WebBrowserHostTest, PostCarriesItsBodyAndHeaders) {
    TWebRequest request;
    request.Url = Server.Url("/login");
    request.Method = "POST";
    // Bytes past ASCII and a NUL-free binary tail must come through unchanged.
    request.PostData = "user=%E5%BC%A0&pass=a%26b&raw=\xC3\xA9\x01\x7F";
    request.Headers = "Content-Type: application/x-www-form-urlencoded\r\nX-Tarvessa: hand-off\r\n";
    ASSERT_TRUE(Host->Navigate(request));
    ASSERT_TRUE(PumpUntil([&] { return Server.Saw("/login"); }));
    const TReceived received = Server.Requests().back();
    EXPECT_EQ(received.Method, "POST");
    EXPECT_EQ(received.Body, request.PostData);
    EXPECT_NE(received.Headers.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos)
        << received.Headers;
    EXPECT_NE(received.Headers.find("X-Tarvessa: hand-off"), std::string::npos) << received.Headers;

    // BeforeNavigate2 hands the body and headers to the program, as a hand-off needs them.
    // Wine 8 reports a body of the right length but fills it with its own array's header
    // instead of the bytes (the request itself carries them intact, as checked above), so only
    // the length is held to here; the bytes are for a run on Windows to confirm.
    const TBrowserNavigation *seen = Events.Find(request.Url);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->PostData.size(), request.PostData.size());
    EXPECT_NE(seen->Headers.find("X-Tarvessa: hand-off"), std::string::npos) << seen->Headers;
}

// BeforeNavigate2 as the control reports it for a navigation of `frame` (an IDispatch, or none).
bool ReportNavigation(TWebBrowserHost &host, IDispatch *frame, const std::wstring &url) {
    auto *sink = static_cast<IDispatch *>(host.EventSink());
    BSTR address = SysAllocString(url.c_str());
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7];
    for (VARIANT &v : args)
        VariantInit(&v);
    // Arguments are given last first: cancel, headers, post data, target, flags, address, frame.
    V_VT(&args[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&args[0]) = &cancel;
    V_VT(&args[5]) = VT_BSTR;
    V_BSTR(&args[5]) = address;
    if (frame) {
        V_VT(&args[6]) = VT_DISPATCH;
        V_DISPATCH(&args[6]) = frame;
    }
    DISPPARAMS params{args, nullptr, 7, 0};
    sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
    SysFreeString(address);
    return cancel == VARIANT_TRUE;
}

// Only the top browser's own dispatch is the top: a frame is another browser object, and a
// report that names none is not taken for the top's. The frame's document address is the
// control's, never the page's.
TEST_F(WebBrowserHostTest, AFrameWhoseDispatchIsNotTheTopsIsNotTop) {
    TWebBrowserHost frameHost(Host->Window(), &Events);
    ASSERT_TRUE(frameHost.Created());
    auto *top = static_cast<IDispatch *>(Host->Application());
    auto *frame = static_cast<IDispatch *>(frameHost.Application());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(frame, nullptr);

    const struct {
        const char *name;
        IDispatch *dispatch;
        bool topLevel;
    } rows[] = {
        {"the top browser", top, true},
        {"a frame's own browser object", frame, false},
        {"no dispatch at all", nullptr, false},
    };
    for (const auto &row : rows) {
        Events.Navigations.clear();
        ReportNavigation(*Host, row.dispatch, L"client://loadgame|http://127.0.0.3/evil");
        ASSERT_EQ(Events.Navigations.size(), 1u) << row.name;
        const TBrowserNavigation &seen = Events.Navigations[0];
        EXPECT_EQ(seen.Url, "client://loadgame|http://127.0.0.3/evil") << row.name;
        EXPECT_EQ(seen.TopLevel, row.topLevel) << row.name;
        EXPECT_EQ(seen.Frame, row.dispatch) << row.name;
        EXPECT_EQ(seen.FrameUrl, row.dispatch == frame ? frameHost.LocationURL() : "") << row.name;
    }
}

TEST(BrowserEmulationTest, WritesTheProgramsModeUnderFeatureControl) {
    const std::string exe = ProgramFileName();
    EXPECT_NE(exe.find("tarvessa_webbrowser_tests"), std::string::npos) << exe;
    ASSERT_TRUE(SetBrowserEmulation(exe));
    DWORD value = 0, size = sizeof value;
    const std::wstring name(exe.begin(), exe.end());
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\"
                           L"FEATURE_BROWSER_EMULATION",
                           name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 11001u);
}

} // namespace

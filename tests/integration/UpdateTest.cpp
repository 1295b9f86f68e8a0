// The update check of a real start: the launcher under Xvfb asks a loopback HTTPS server with a
// certificate of the test's own CA (trusted by the development host alone, through
// --update-ca) for a description signed with a key pair the test made. Found, it shows its
// notice below the login page; refused, it says one line on standard error, shows nothing and
// fetches nothing more. The login page never waits for the update server.

#include "tests/fixtures/UpdateSigning.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";
constexpr const char *kLoginPath = "/tarvessa/login.html";
constexpr const char *kLoginPage = R"HTML(<!DOCTYPE html>
<html><head><title>Sign in</title></head>
<body style="margin:0;height:100vh;background:#204060"></body></html>)HTML";

// Where the notice is drawn, in window coordinates: below the login page, left of the version.
constexpr int kNoticeX = 600, kNoticeY = 560, kNoticeWidth = 360, kNoticeHeight = 16;

int Count(const LoopbackServer &server, const std::string &path) {
    auto reqs = server.Requests();
    return int(std::count_if(reqs.begin(), reqs.end(),
                             [&](const RecordedRequest &r) { return r.Path == path; }));
}

int CountLines(const std::string &text, const std::string &part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Files of an update anywhere under the folder: a download or what is left of one.
std::vector<std::string> UpdateFiles(const std::string &folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind("update-", 0) == 0 ||
            it->path().extension() == ".part" || it->path().extension() == ".exe")
            found.push_back(it->path().string());
    return found;
}

class UpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Signer = new fixtures::TUpdateSigner;
        Signer->MakeTestCa();
    }
    static void TearDownTestSuite() {
        delete Signer;
        Signer = nullptr;
    }

    void SetUp() override {
        Pages.Route(kLoginHost, kLoginPath, "text/html; charset=utf-8", kLoginPage);
        Updates = std::make_unique<LoopbackServer>(LoopbackServer::TlsFiles{
            Signer->ServerCertificateFile().string(), Signer->ServerKeyFile().string()});
        Updates->Route("", "/setup.exe", "application/octet-stream", kInstaller);
    }

public:
    // Serves the description and its signature (as the operator made them, or changed).
    void Serve(const std::string &text, const std::optional<std::string> &signature) {
        Updates->Route("", "/ch83.txt", "text/plain", text);
        Updates->Route("", "/ch83.txt.sig", "application/octet-stream",
                       signature.value_or("not found"), signature ? 200 : 404);
    }

    std::string Description(const std::string &version, int channel = 83,
                            const std::string &url = {}, const std::string &expires = {}) {
        return fixtures::DescriptionText(
            channel, version, url.empty() ? Updates->Url("/setup.exe") : url, kInstaller.size(),
            Signer->Sha256(kInstaller), expires.empty() ? fixtures::UtcTimeIn(24h) : expires);
    }

    std::vector<std::string> Args(bool trustTestCa = true) {
        std::vector<std::string> args = {"--update-url", Updates->Url("/ch83.txt"), "--update-key",
                                         Signer->PublicKeyFile().string()};
        if (trustTestCa) {
            args.push_back("--update-ca");
            args.push_back(Signer->CaFile().string());
        }
        return args;
    }

    // The notice's area of the screen once the launcher has shown its page.
    std::vector<gui::Rgb> NoticeArea(const gui::Window &w) {
        return gui::ScreenArea(w.g.x + kNoticeX, w.g.y + kNoticeY, kNoticeWidth, kNoticeHeight);
    }

    static inline fixtures::TUpdateSigner *Signer = nullptr;
    const std::string kInstaller = "MZ an installer of the next version";
    LoopbackServer Pages;
    std::unique_ptr<LoopbackServer> Updates;
};

// One start per row: what the launcher shows and says, what it fetched, what it left.
TEST_F(UpdateTest, ShowsTheNoticeOnlyForAGoodDescriptionAndSaysEachRefusalOnce) {
    struct Row {
        const char *name;
        std::function<void(UpdateTest &)> serve;
        bool trustTestCa;
        const char *said; // the line on standard error; empty for the notice
    };
    const Row rows[] = {
        {"good",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06");
             t.Serve(d, Signer->Sign(d));
         },
         true, ""},
        {"no signature", [](UpdateTest &t) { t.Serve(t.Description("1.1.5.06"), std::nullopt); },
         true, "has no signature"},
        {"signed by another key",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06");
             t.Serve(d, Signer->Sign(d, true));
         },
         true, "signature does not verify"},
        {"changed after signing",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06");
             auto signature = Signer->Sign(d);
             d.replace(d.find("size="), 6, "size=9");
             t.Serve(d, signature);
         },
         true, "signature does not verify"},
        {"another channel",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06", 17);
             t.Serve(d, Signer->Sign(d));
         },
         true, "for another channel"},
        {"the running version",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.5");
             t.Serve(d, Signer->Sign(d));
         },
         true, "not newer"},
        {"expired",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06", 83, {}, fixtures::UtcTimeIn(-1h));
             t.Serve(d, Signer->Sign(d));
         },
         true, "has expired"},
        {"plain http download",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06", 83, "http://127.0.0.1:9/setup.exe");
             t.Serve(d, Signer->Sign(d));
         },
         true, "not https"},
        // The program trusts the test's CA only where the development host is told to.
        {"certificate of an unknown CA",
         [](UpdateTest &t) {
             auto d = t.Description("1.1.5.06");
             t.Serve(d, Signer->Sign(d));
         },
         false, "could not be fetched"},
    };
    std::optional<std::vector<gui::Rgb>> without; // the notice's area with nothing in it
    std::vector<gui::Rgb> with;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Updates->Clear();
        row.serve(*this);
        gui::LauncherProcess launcher(83, Pages.ProxyUrl(), Args(row.trustTestCa));
        auto w = gui::WaitForLauncher();
        ASSERT_TRUE(w) << launcher.Stderr();
        ASSERT_TRUE(Pages.WaitForPath(kLoginPath, 20s));
        const std::string said = row.said;
        // Until the line is said (a refusal) or the signature has been fetched (found).
        ASSERT_TRUE(gui::WaitUntil(
            [&] {
                return said.empty() ? Count(*Updates, "/ch83.txt.sig") == 1
                                    : launcher.Stderr().find("update refused") != std::string::npos;
            },
            15s))
            << launcher.Stderr();
        gui::Pump(1500ms);
        const std::string err = launcher.Stderr();
        const auto area = NoticeArea(*w);
        if (said.empty()) {
            EXPECT_EQ(CountLines(err, "update refused"), 0) << err;
            gui::Screenshot("update-notice");
            with = area;
        } else {
            EXPECT_EQ(CountLines(err, "update refused"), 1) << err;
            EXPECT_NE(err.find(said), std::string::npos) << err;
            if (!without)
                without = area;
            EXPECT_EQ(area, *without) << "a notice shows for a refused update";
        }
        // Asked once in this start; on Linux the installer itself is never fetched.
        EXPECT_LE(Count(*Updates, "/ch83.txt"), 1);
        EXPECT_EQ(Count(*Updates, "/setup.exe"), 0);
        EXPECT_TRUE(UpdateFiles(launcher.Home()).empty());
    }
    ASSERT_TRUE(without);
    EXPECT_NE(with, *without) << "no notice shows for the good description";
}

TEST_F(UpdateTest, AsksOncePerStartAndNeverHoldsUpTheLoginPage) {
    const std::string d = Description("1.1.5.06");
    Updates->Route("", "/ch83.txt.sig", "application/octet-stream", Signer->Sign(d));
    // An update server that takes five seconds to answer.
    std::atomic<bool> answered = false;
    Updates->RouteHandler("", "/ch83.txt", [&](const RecordedRequest &) {
        std::this_thread::sleep_for(5s);
        answered = true;
        return LoopbackServer::Response{200, "text/plain", d, {}};
    });
    gui::LauncherProcess launcher(83, Pages.ProxyUrl(), Args());
    auto w = gui::WaitForLauncher();
    ASSERT_TRUE(w) << launcher.Stderr();
    ASSERT_TRUE(Pages.WaitForPath(kLoginPath, 20s));
    ASSERT_TRUE(Updates->WaitForPath("/ch83.txt", 10s));
    // The window is up and the page asked for while the update server has not answered.
    EXPECT_FALSE(answered);
    const auto before = NoticeArea(*w);
    ASSERT_TRUE(gui::WaitUntil([&] { return Count(*Updates, "/ch83.txt.sig") == 1; }, 15s));
    gui::Pump(2s);
    EXPECT_NE(NoticeArea(*w), before) << "the notice did not show once the answer came";
    EXPECT_EQ(Count(*Updates, "/ch83.txt"), 1);
    EXPECT_EQ(Count(*Updates, "/ch83.txt.sig"), 1);
}

} // namespace

// F12 in the game window as a player uses it: the launcher process under Xvfb with a window
// manager, a game page of four coloured quarters, and a home folder of the test's own whose
// user-dirs configuration names the pictures folder and whose desktop opens folders with a
// stand-in file manager. The picture lands in the pictures folder's own folder of the program
// with the page's size and colours, the notice says where, and "打开文件夹" hands that folder
// to the desktop. A folder that cannot be made gives a notice and the game goes on.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char *kGameAddress = "http://game.tarvessa.example/play?openmode=1";

void Serve(LoopbackServer &server) {
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path == "/play") {
            resp.Body =
                "<!DOCTYPE html><html><head><title>Tarvessa Play</title><style>"
                "html,body{margin:0;height:100%;overflow:hidden}div{position:fixed;width:50%;"
                "height:50%}</style></head><body>"
                "<div style=\"left:0;top:0;background:#ff0000\"></div>"
                "<div style=\"right:0;top:0;background:#00ff00\"></div>"
                "<div style=\"left:0;bottom:0;background:#0000ff\"></div>"
                "<div style=\"right:0;bottom:0;background:#ffff00\"></div>"
                "<script>addEventListener('load',function(){new Image().src='/log?size='+"
                "innerWidth+'x'+innerHeight;});</script></body></html>";
            return resp;
        }
        if (r.Path == "/log") {
            resp.Body = "ok";
            return resp;
        }
        resp.Body = std::string("<!DOCTYPE html><html><body>login<form id=f method=get action=\""
                                "client://loadgame|") +
                    kGameAddress +
                    "\"></form><script>addEventListener('load',function(){setTimeout(function(){"
                    "document.getElementById('f').submit();},300);});</script></body></html>";
        return resp;
    });
}

void Write(const std::string &path, const std::string &text, mode_t mode = 0644) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

std::string Read(const std::string &path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> PngsIn(const std::string &folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
        out.push_back(it->path().string());
    return out;
}

class ScreenshotTest : public testing::Test {
protected:
    desk::SessionBus Bus;
    desk::WindowManager Wm;
    LoopbackServer Server;
    std::string Home;
    std::unique_ptr<gui::LauncherProcess> Launcher;
    gui::Window Game;

    void SetUp() override {
        ASSERT_TRUE(Wm.Ready());
        Serve(Server);
        char tmpl[] = "/tmp/tarvessa-home-XXXXXX";
        Home = mkdtemp(tmpl);
        // The pictures folder has a name of its own, as on a German desktop.
        Write(Home + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        // The desktop's file manager: a stand-in that writes down what it was asked to open.
        Write(Home + "/opener.sh", "#!/bin/sh\necho \"$1\" > " + Home + "/opened\n", 0755);
        Write(Home + "/data/applications/test-files.desktop",
              "[Desktop Entry]\nType=Application\nName=Files\nExec=" + Home +
                  "/opener.sh %u\nMimeType=inode/directory;\n");
        Write(Home + "/config/mimeapps.list",
              "[Default Applications]\ninode/directory=test-files.desktop\n");
    }
    void TearDown() override {
        Launcher.reset();
        std::error_code ec;
        fs::remove_all(Home, ec);
    }
    ::testing::AssertionResult Start() {
        Launcher = std::make_unique<gui::LauncherProcess>(83, Server.ProxyUrl(),
                                                          std::vector<std::string>{}, Home);
        if (!gui::WaitUntil(
                [&] {
                    for (const auto &id : gui::FindWindows("^Tarvo$"))
                        if (auto g = gui::WindowGeometry(id); g && g->width >= 800) {
                            Game = {id, *g};
                            return true;
                        }
                    return false;
                },
                40s))
            return ::testing::AssertionFailure() << "no game window\n" << Launcher->Stderr();
        Server.WaitForPath("/log?size=", 20s);
        gui::Pump(1500ms);
        gui::Xdo("windowactivate --sync " + Game.id);
        return ::testing::AssertionSuccess();
    }
    std::optional<std::string> WaitForNotice() {
        std::optional<std::string> id;
        gui::WaitUntil(
            [&] {
                const auto ids = gui::FindWindows("^截图$");
                if (!ids.empty())
                    id = ids[0];
                return id.has_value();
            },
            15s);
        return id;
    }
};

TEST_F(ScreenshotTest, F12SavesThePageInThePicturesFolderAndOpensIt) {
    ASSERT_TRUE(Start());
    const auto size = Server.WaitForPath("/log?size=", 1s);
    ASSERT_TRUE(size);
    gui::Xdo("key F12");
    const auto notice = WaitForNotice();
    ASSERT_TRUE(notice) << "no notice after F12\n" << Launcher->Stderr();
    gui::Screenshot("screenshot-notice");

    const std::string folder = Home + "/Bilder/Tarvessa";
    const auto files = PngsIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).extension(), ".png");
    EXPECT_EQ(fs::path(files[0]).filename().string().rfind("Tarvessa 20", 0), 0u) << files[0];
    // Nothing anywhere else in the home folder but what the program keeps for itself.
    EXPECT_TRUE(PngsIn(Home + "/Pictures").empty());
    EXPECT_TRUE(PngsIn(Home + "/Bilder").size() == 1u);

    // The picture is the page: its size is the page's viewport, its quarters the page's.
    const std::string dims = gui::Run("identify -format '%wx%h' " + gui::Quote(files[0]));
    const std::string viewport = size->Query.substr(size->Query.find('=') + 1);
    EXPECT_EQ(dims, viewport);
    const int w = std::stoi(dims), h = std::stoi(dims.substr(dims.find('x') + 1));
    const struct {
        const char *name;
        int x, y;
        gui::Rgb rgb;
    } quarters[] = {{"top left", w / 4, h / 4, {255, 0, 0}},
                    {"top right", 3 * w / 4, h / 4, {0, 255, 0}},
                    {"bottom left", w / 4, 3 * h / 4, {0, 0, 255}},
                    {"bottom right", 3 * w / 4, 3 * h / 4, {255, 255, 0}}};
    for (const auto &q : quarters) {
        SCOPED_TRACE(q.name);
        const auto px = gui::PictureArea(files[0], q.x, q.y, 1, 1);
        ASSERT_EQ(px.size(), 1u);
        EXPECT_EQ(px[0], q.rgb);
    }

    // "打开文件夹" is the notice's first button: the desktop's file manager gets the folder.
    gui::Xdo("windowactivate --sync " + *notice);
    gui::Xdo("key Return");
    ASSERT_TRUE(gui::WaitUntil([&] { return !Read(Home + "/opened").empty(); }, 15s))
        << "the folder was not handed to the desktop";
    // The desktop hands a local folder to a file manager as its path.
    EXPECT_EQ(Read(Home + "/opened"), folder + "\n");
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^截图$").empty(); }, 10s));
    EXPECT_FALSE(Launcher->Exited());
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeGivesANoticeAndTheGamePlaysOn) {
    // A file stands where the program's folder would go.
    Write(Home + "/Bilder/Tarvessa", "not a folder");
    ASSERT_TRUE(Start());
    gui::Xdo("key F12");
    const auto notice = WaitForNotice();
    ASSERT_TRUE(notice) << "no notice after F12\n" << Launcher->Stderr();
    gui::Screenshot("screenshot-failed-notice");
    gui::Xdo("windowactivate --sync " + *notice);
    gui::Xdo("key Return");
    EXPECT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^截图$").empty(); }, 10s));
    EXPECT_TRUE(Read(Home + "/opened").empty()) << "a failed picture offers no folder";
    EXPECT_EQ(Read(Home + "/Bilder/Tarvessa"), "not a folder");
    EXPECT_FALSE(Launcher->Exited());
    EXPECT_FALSE(gui::FindWindows("^Tarvo$").empty());
}

} // namespace

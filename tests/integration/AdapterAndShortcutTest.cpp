// Channel 17's login address carries the machine's adapter address, and every start leaves a
// desktop shortcut and a menu entry that start the very program file: the real launcher
// process under Xvfb, its pages served by a loopback server.

#include "tests/fixtures/NetNamespace.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char *kLoginPage = "<!DOCTYPE html><title>Sign in</title><body>sign in</body>";

// The development host placed at a path of the test's choosing, the way a player may unpack
// the game anywhere. A hard link keeps the path /proc/self/exe reports.
std::string PlaceProgram(const fs::path &at) {
    const char *devhost = std::getenv("TARVESSA_DEVHOST");
    std::error_code ec;
    fs::create_directories(at.parent_path(), ec);
    fs::create_hard_link(devhost, at, ec);
    if (ec)
        fs::copy_file(devhost, at, ec);
    return ec ? std::string() : at.string();
}

// The launcher started from the program file at `program` rather than the build's.
class ProgramAt {
public:
    explicit ProgramAt(const std::string &program) {
        const char *old = std::getenv("TARVESSA_DEVHOST");
        FOld = old ? old : "";
        setenv("TARVESSA_DEVHOST", program.c_str(), 1);
    }
    ~ProgramAt() { setenv("TARVESSA_DEVHOST", FOld.c_str(), 1); }

private:
    std::string FOld;
};

std::vector<std::string> ExecArgv(const fs::path &entry) {
    std::vector<std::string> args;
    GKeyFile *kf = g_key_file_new();
    if (g_key_file_load_from_file(kf, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar *exec = g_key_file_get_string(kf, "Desktop Entry", "Exec", nullptr);
        gchar **argv = nullptr;
        if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr))
            for (gchar **a = argv; *a; ++a)
                args.push_back(*a);
        g_strfreev(argv);
        g_free(exec);
    }
    g_key_file_unref(kf);
    return args;
}

std::string MakeHome() {
    std::string home = TempFolder("home").Release();
    fs::create_directories(fs::path(home) / "Desktop");
    return home;
}

} // namespace

TEST(AdapterAddressTest, ChannelSeventeenSendsTheFirstAdapterAddress) {
    // Inside a namespace of the test's own the machine's adapters are known: none at first,
    // then a veth pair whose first end has a known address.
    NetNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << ns.Reason();
    LoopbackServer server; // listens inside the namespace, where the launcher runs
    server.Route("login.redwater.example", "/entry.php", "text/html; charset=utf-8", kLoginPage);
    {
        gui::LauncherProcess launcher(17, server.ProxyUrl());
        auto login = server.WaitForPath("/entry.php", 60s);
        ASSERT_TRUE(login) << launcher.Stderr();
        EXPECT_EQ(login->Url, "http://login.redwater.example/entry.php?client=web&mac=0000000000");
    }
    if (!ns.AddVeth("00:1a:2b:3c:4d:5e", 7, "02:00:00:00:00:08"))
        GTEST_SKIP() << ns.Reason();
    server.Clear();
    gui::LauncherProcess launcher(17, server.ProxyUrl());
    auto login = server.WaitForPath("/entry.php", 60s);
    ASSERT_TRUE(login) << launcher.Stderr();
    EXPECT_EQ(login->Url, "http://login.redwater.example/entry.php?client=web&mac=001A2B3C4D5E");
    EXPECT_EQ(login->QueryParam("mac"), "001A2B3C4D5E");
}

TEST(ShortcutTest, EveryStartLeavesADesktopShortcutAndMenuEntryForTheProgramFile) {
    LoopbackServer server;
    server.Route("login.lanternfall.example", "/tarvessa/login.html", "text/html", kLoginPage);
    const std::string home = MakeHome();
    const std::string program =
        PlaceProgram(fs::path(home) / "Spiele \"\xC3\x84ra\" $x `y` \\z/tarvessa-devhost");
    ASSERT_FALSE(program.empty());
    ProgramAt at(program);
    const fs::path desktop = fs::path(home) / "Desktop/tarvessa-devhost.desktop";
    const fs::path menu = fs::path(home) / "data/applications/tarvessa-devhost.desktop";
    {
        gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
        ASSERT_TRUE(server.WaitForPath("/tarvessa/login.html", 60s)) << launcher.Stderr();
        ASSERT_TRUE(gui::WaitUntil([&] { return fs::exists(desktop) && fs::exists(menu); }, 30s))
            << launcher.Stderr();
        gui::Pump(500ms);
    }
    EXPECT_EQ(ExecArgv(desktop), std::vector<std::string>{program});
    EXPECT_EQ(ExecArgv(menu), std::vector<std::string>{program});
    EXPECT_TRUE(fs::exists(fs::path(home) / "data/tarvessa-launcher/icon.png"));
    // The desktop folder and the menu folder hold the entry and nothing else; no autostart.
    for (const fs::path &dir : {fs::path(home) / "Desktop", fs::path(home) / "data/applications"}) {
        std::vector<std::string> names;
        for (auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"tarvessa-devhost.desktop"}) << dir;
    }
    EXPECT_FALSE(fs::exists(fs::path(home) / "config/autostart"));

    // A shortcut the player deleted comes back at the next start.
    fs::remove(desktop);
    {
        gui::LauncherProcess launcher(83, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitUntil([&] { return fs::exists(desktop); }, 60s)) << launcher.Stderr();
    }
    EXPECT_EQ(ExecArgv(desktop), std::vector<std::string>{program});
    std::error_code ec;
    fs::remove_all(home, ec);
}

TEST(ShortcutTest, ChannelFortyMakesNoShortcut) {
    LoopbackServer server;
    server.Route("", "/log", "text/plain", "ok");
    server.SetFallback([](const RecordedRequest &) {
        LoopbackServer::Response r;
        r.Body = "<!DOCTYPE html><body><script>new Image().src='/log?loaded=1'</script></body>";
        return r;
    });
    const std::string home = MakeHome();
    {
        gui::LauncherProcess launcher(40, server.ProxyUrl(), {}, home);
        ASSERT_TRUE(gui::WaitForLauncher()) << launcher.Stderr();
        ASSERT_TRUE(server.WaitForPath("/log?loaded=1", 60s)) << launcher.Stderr();
        // The other channels write theirs a couple of seconds after the window shows; give
        // channel 40 more than that.
        gui::Pump(6s);
    }
    EXPECT_TRUE(fs::is_empty(fs::path(home) / "Desktop"));
    EXPECT_FALSE(fs::exists(fs::path(home) / "data/applications"));
    std::error_code ec;
    fs::remove_all(home, ec);
}

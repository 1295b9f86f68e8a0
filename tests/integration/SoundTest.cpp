// The game's sound as a player hears it: a sound server of the test's own (PulseAudio with a
// null sink, in its own runtime folder), the launcher process under Xvfb with a window manager
// and a tray, and a game page that starts a tone once the player has clicked it (the engine lets
// pages play sound only after a click). What the sound server says about the page's stream is
// what reaches the speakers: F8 mutes and unmutes it, the mute holds after a restart, and with
// "mute while hidden" the game is silent while F9 keeps it in the tray and audible again after.

#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"
#include "tests/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char *kGameAddress = "http://game.tarvessa.example/play?openmode=1";

void Serve(LoopbackServer &server) {
    server.SetFallback([](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        if (r.Path == "/play") {
            // A click anywhere starts a quiet, endless tone.
            resp.Body = "<!DOCTYPE html><html><head><title>Tarvessa Play</title></head>"
                        "<body style=\"margin:0;background:#203040;height:100vh\">game<script>"
                        "var ctx;addEventListener('mousedown',function(){if(ctx)return;"
                        "ctx=new AudioContext();var o=ctx.createOscillator(),g=ctx.createGain();"
                        "g.gain.value=0.1;o.connect(g);g.connect(ctx.destination);o.start();"
                        "document.title='playing';});</script></body></html>";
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

// A PulseAudio server with one null sink, on a socket in a runtime folder of its own.
class SoundServer {
public:
    SoundServer() {
        char tmpl[] = "/tmp/tarvessa-pulse-XXXXXX";
        FRuntime = mkdtemp(tmpl);
        ::chmod(FRuntime.c_str(), 0700);
        std::filesystem::create_directories(FRuntime + "/pulse");
        FServer = std::make_unique<desk::Program>(std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--disallow-exit", "--disable-shm=yes", "-L",
            "module-native-protocol-unix auth-anonymous=1 socket=" + Socket(), "-L",
            "module-null-sink sink_name=speakers", "-L", "module-always-sink"});
        gui::WaitUntil(
            [&] { return Pactl("info").find("Default Sink: speakers") != std::string::npos; }, 15s);
    }
    ~SoundServer() {
        FServer.reset();
        std::error_code ec;
        std::filesystem::remove_all(FRuntime, ec);
    }
    bool Ready() { return Pactl("info").find("speakers") != std::string::npos; }
    const std::string &Runtime() const { return FRuntime; }
    std::string Socket() const { return FRuntime + "/pulse/native"; }
    std::string Pactl(const std::string &args) const {
        return gui::Run("PULSE_SERVER=unix:" + Socket() + " pactl " + args + " 2>/dev/null");
    }
    // The "Mute:" line of every stream playing into the server.
    std::vector<bool> StreamsMuted() const {
        std::vector<bool> out;
        std::istringstream in(Pactl("list sink-inputs"));
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find("Mute: ");
            if (at != std::string::npos)
                out.push_back(line.compare(at + 6, 3, "yes") == 0);
        }
        return out;
    }

    // The loudest sample that reached the speakers over half a second (0 to 32767).
    int Level() const {
        const std::string raw = FRuntime + "/level.raw";
        gui::Run("PULSE_SERVER=unix:" + Socket() +
                 " timeout 0.6 parec -d speakers.monitor --raw --format=s16le --channels=1 "
                 "--rate=16000 > " +
                 raw + " 2>/dev/null");
        std::ifstream in(raw, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        int peak = 0;
        // The first tenth of a second may still hold what played before.
        for (std::size_t i = 3200; i + 1 < bytes.size(); i += 2) {
            const int v = int(std::int16_t(std::uint16_t(std::uint8_t(bytes[i])) |
                                           std::uint16_t(std::uint8_t(bytes[i + 1])) << 8));
            peak = std::max(peak, std::abs(v));
        }
        return peak;
    }

private:
    std::string FRuntime;
    std::unique_ptr<desk::Program> FServer;
};

class SoundTest : public testing::Test {
protected:
    desk::SessionBus Bus; // empty: the XEmbed tray is the one to use
    desk::WindowManager Wm;
    desk::XEmbedTray Tray;
    SoundServer Sound;
    LoopbackServer Server;
    std::string Home;
    std::unique_ptr<gui::LauncherProcess> Launcher;
    gui::Window Game;

    void SetUp() override {
        ASSERT_TRUE(Wm.Ready());
        ASSERT_TRUE(Tray.Ready());
        ASSERT_TRUE(Sound.Ready()) << "the sound server did not start";
        Serve(Server);
        char tmpl[] = "/tmp/tarvessa-home-XXXXXX";
        Home = mkdtemp(tmpl);
    }
    void TearDown() override {
        Launcher.reset();
        std::error_code ec;
        std::filesystem::remove_all(Home, ec);
    }

    // Starts the launcher in the test's home, waits for the game and clicks it so it plays.
    ::testing::AssertionResult StartAndPlay() {
        Launcher = std::make_unique<gui::LauncherProcess>(
            83, Server.ProxyUrl(), std::vector<std::string>{}, Home,
            std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", Sound.Runtime()},
                                                             {"PULSE_SERVER", ""}});
        if (!gui::WaitUntil([&] { return FindGame(); }, 40s))
            return ::testing::AssertionFailure() << "no game window\n" << Launcher->Stderr();
        Server.WaitForPath("/play", 20s);
        gui::Pump(1500ms);
        FindGame();
        gui::Xdo("windowactivate --sync " + Game.id);
        gui::ClickAt(Game.g.x + Game.g.width / 2, Game.g.y + Game.g.height / 2);
        if (!gui::WaitUntil([&] { return Sound.StreamsMuted().size() == 1; }, 20s))
            return ::testing::AssertionFailure()
                   << "the page's stream never reached the sound server\n"
                   << Sound.Pactl("list sink-inputs") << Launcher->Stderr();
        return ::testing::AssertionSuccess();
    }
    bool FindGame() {
        for (const auto &id : gui::FindWindows("^Tarvo$"))
            if (auto g = gui::WindowGeometry(id); g && g->width >= 800) {
                Game = {id, *g};
                return true;
            }
        return false;
    }
    // The engine silences a muted page's samples and keeps its stream open (the stream's own
    // mute flag stays off), so the game's music is where it was when the sound comes back:
    // what tells muted from audible is what the speakers get from the one stream.
    ::testing::AssertionResult StreamIs(bool muted) {
        int level = -1;
        std::size_t streams = 0;
        if (gui::WaitUntil(
                [&] {
                    streams = Sound.StreamsMuted().size();
                    level = Sound.Level();
                    return streams == 1 && (muted ? level == 0 : level > 1000);
                },
                10s)) {
            std::fprintf(stderr, "[  SOUND   ] %s: peak %d\n", muted ? "muted" : "audible", level);
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the game is not " << (muted ? "muted" : "audible") << ": peak " << level
               << " from " << streams << " streams:\n"
               << Sound.Pactl("list sink-inputs");
    }
    void Key(const std::string &key) {
        gui::Xdo("windowactivate --sync " + Game.id);
        gui::Xdo("key " + key);
    }
    std::vector<std::string> TrayIcons() {
        std::vector<std::string> out;
        std::istringstream in(gui::Xdo("search --onlyvisible --class '^tarvessa-launcher$'"));
        std::string id;
        while (std::getline(in, id))
            if (auto g = gui::WindowGeometry(id);
                g && g->width <= 64 && g->height <= 64 && !gui::IsTooltip(id))
                out.push_back(id);
        return out;
    }
};

TEST_F(SoundTest, F8MutesAndTheMuteIsRemembered) {
    ASSERT_TRUE(StartAndPlay());
    EXPECT_TRUE(StreamIs(false));
    Key("F8");
    EXPECT_TRUE(StreamIs(true));
    Key("F8");
    EXPECT_TRUE(StreamIs(false));
    Key("F8");
    ASSERT_TRUE(StreamIs(true));
    // The page went on playing while muted: the same one stream all along.
    Launcher.reset();
    ASSERT_TRUE(gui::WaitUntil([&] { return Sound.StreamsMuted().empty(); }, 15s));

    // The next start plays muted from the first sound, until F8 gives the sound back.
    ASSERT_TRUE(StartAndPlay());
    EXPECT_TRUE(StreamIs(true));
    Key("F8");
    EXPECT_TRUE(StreamIs(false));
}

TEST_F(SoundTest, MuteWhileHiddenSilencesTheTrayOnly) {
    ASSERT_TRUE(StartAndPlay());
    // The menu's "隐藏时静音": the seventh item, after the window's five and "静音".
    gui::ClickAt(Game.g.x + Game.g.width - 116, Game.g.y + 17);
    gui::Pump(800ms);
    gui::Screenshot("sound-menu");
    for (int i = 0; i < 7; ++i)
        gui::Xdo("key Down");
    gui::Xdo("key Return");
    gui::Pump(800ms);
    EXPECT_TRUE(StreamIs(false));

    Key("F9");
    ASSERT_TRUE(gui::WaitUntil(
        [&] { return gui::FindWindows("^Tarvo$").empty() && !TrayIcons().empty(); }, 15s));
    EXPECT_TRUE(StreamIs(true)) << "silent while in the tray";
    auto icon = gui::WindowGeometry(TrayIcons()[0]);
    ASSERT_TRUE(icon);
    gui::ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2);
    ASSERT_TRUE(gui::WaitUntil([&] { return !gui::FindWindows("^Tarvo$").empty(); }, 15s));
    EXPECT_TRUE(StreamIs(false)) << "the sound comes back with the window";
    // The menu shows the choice checked.
    gui::ClickAt(Game.g.x + Game.g.width - 116, Game.g.y + 17);
    gui::Pump(800ms);
    gui::Screenshot("sound-menu-mute-while-hidden");
    gui::Xdo("key Escape");

    // Remembered: after a restart F9 silences the game again.
    Launcher.reset();
    ASSERT_TRUE(gui::WaitUntil([&] { return Sound.StreamsMuted().empty(); }, 15s));
    ASSERT_TRUE(StartAndPlay());
    EXPECT_TRUE(StreamIs(false));
    Key("F9");
    ASSERT_TRUE(gui::WaitUntil([&] { return gui::FindWindows("^Tarvo$").empty(); }, 15s));
    EXPECT_TRUE(StreamIs(true));
    std::ifstream settings(Home + "/data/tarvessa-launcher/settings.ini");
    std::string text((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_NE(text.find("sound.mute-while-hidden=1"), std::string::npos) << text;
}

} // namespace

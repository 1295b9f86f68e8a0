/*
 * Runs weston as a child process and drives it from outside through files and weston's own client
 * tools. The constructor prepares a runtime folder, forks the compositor and polls its log and
 * scene graph until it is up; the destructor stops the process group and removes the folder.
 * Pointer calls go through Command, which writes a line to a pipe and waits for a numbered reply
 * in a file. Pictures and window places come from tools run against the same folder and socket
 * name.
 */
#include "tests/integration/WestonSession.h"

#include "tests/fixtures/TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace gui {

namespace {

// A file that does not exist yet reads as an empty string, so the polling loops simply try again.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Artifacts() {
    const char *env = std::getenv("TARVESSA_ARTIFACTS");
    // An empty variable counts as unset; the default is relative to the test's working directory.
    std::string dir = env && *env ? env : "artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

WestonSession::WestonSession(bool xwayland) {
    FDir = TempFolder("weston").Release();
    chmod(FDir.c_str(), 0700);
    FSocket = "tarvessa-wl";
    const std::string input = FDir + "/input";
    // The pipe has to exist before the fork, since the child is given its path in the environment.
    mkfifo(input.c_str(), 0600);
    const char *module = std::getenv("TARVESSA_WESTON_MODULE");
    std::vector<std::string> args = {"weston",
                                     "--backend=headless-backend.so",
                                     "--use-pixman", // the headless output draws nothing without it
                                     "--width=1920",
                                     "--height=1080",
                                     "--socket=" + FSocket,
                                     "--debug", // lets weston-screenshooter and weston-debug in
                                     "--no-config",
                                     "--log=" + FDir + "/weston.log",
                                     std::string("--modules=") + (module ? module : "")};
    if (xwayland)
        args.push_back("--xwayland");
    FPid = fork();
    if (FPid == 0) {
        // With a process group of its own, the child and its helpers can be signalled through
        // -FPid without hitting the test process.
        setpgid(0, 0);
        setenv("XDG_RUNTIME_DIR", FDir.c_str(), 1);
        setenv("TARVESSA_WESTON_INPUT", input.c_str(), 1);
        setenv("TARVESSA_WESTON_INPUT_ACK", (FDir + "/ack").c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        int fd = open((FDir + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if exec failed. _exit keeps the forked copy from running the test process's
        // exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    // Ready once the test module reads input, XWayland listens where asked for, and the
    // desktop's background is on the output.
    const std::regex listening("xserver listening on display (:[0-9]+)");
    FReady = WaitUntil(
        [&] {
            const std::string log = ReadAll(FDir + "/weston.log");
            if (log.find("pointer input: reading") == std::string::npos)
                return false;
            if (xwayland) {
                std::smatch m;
                if (!std::regex_search(log, m, listening))
                    return false;
                // The match points into the local log text, so the display name, such as ":1", is
                // copied out here.
                FXDisplay = m[1];
            }
            return Run("XDG_RUNTIME_DIR=" + Quote(FDir) + " WAYLAND_DISPLAY=" + FSocket +
                       " timeout 5 weston-debug scene-graph 2>/dev/null")
                       .find("background for output") != std::string::npos;
        },
        30s);
    if (FReady)
        Pump(1s); // the background's first frame
}

WestonSession::~WestonSession() {
    // After a failed fork FPid is -1, and negating that would signal process 1.
    if (FPid > 0) {
        // Weston's helpers (the desktop shell, XWayland) share its process group.
        kill(-FPid, SIGTERM);
        // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it is
        // reaped.
        bool gone = WaitUntil([&] { return waitpid(FPid, nullptr, WNOHANG) == FPid; }, 5s);
        if (!gone) {
            kill(-FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        // Weston itself is reaped by now; this ends helpers that outlived it.
        kill(-FPid, SIGKILL);
    }
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
}

std::string WestonSession::Log() const {
    return ReadAll(FDir + "/weston.log") + ReadAll(FDir + "/stderr.log");
}

std::vector<std::pair<std::string, std::string>> WestonSession::ClientEnv() const {
    return {{"XDG_RUNTIME_DIR", FDir}, {"WAYLAND_DISPLAY", FSocket}, {"DISPLAY", FXDisplay}};
}

void WestonSession::Command(const std::string &line) {
    // Without O_NONBLOCK, opening a pipe that has no reader would hang the test; with it the open
    // fails and the command is dropped uncounted.
    int fd = open((FDir + "/input").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    // Only lines written whole are counted, which keeps the number in step with the replies: the
    // third command waits for "ok 3".
    if (write(fd, text.data(), text.size()) == ssize_t(text.size()))
        ++FCommands;
    close(fd);
    const std::string want = "ok " + std::to_string(FCommands) + "\n";
    // The whole file is compared, newline included, so "ok 1" is not taken for "ok 12".
    WaitUntil([&] { return ReadAll(FDir + "/ack") == want; }, 5s);
}

void WestonSession::Move(int x, int y) {
    Command("move " + std::to_string(x) + " " + std::to_string(y));
    Pump(30ms);
}
void WestonSession::Down(int button) {
    Command("down " + std::to_string(button));
    Pump(30ms);
}
void WestonSession::Up(int button) {
    Command("up " + std::to_string(button));
    Pump(30ms);
}

std::string WestonSession::Screenshot(const std::string &name) {
    // The screenshooter names its picture after the second it was taken, in the folder it
    // runs in: one fresh folder per picture.
    const std::string shots = FDir + "/shot";
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
    std::filesystem::create_directories(shots);
    Run("cd " + Quote(shots) + " && XDG_RUNTIME_DIR=" + Quote(FDir) +
        " WAYLAND_DISPLAY=" + FSocket + " timeout 20 weston-screenshooter >/dev/null 2>&1");
    const std::string path = Artifacts() + "/" + name + ".png";
    for (const auto &entry : std::filesystem::directory_iterator(shots, ec)) {
        std::filesystem::copy_file(entry.path(), path,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return path;
    }
    // An empty path tells the caller that no picture was made.
    return {};
}

std::optional<Geometry> WestonSession::View(const std::string &title) {
    const std::string graph = Run("XDG_RUNTIME_DIR=" + Quote(FDir) + " WAYLAND_DISPLAY=" + FSocket +
                                  " timeout 5 weston-debug scene-graph 2>/dev/null");
    // "View 0 (role xdg_toplevel, ..., top-level window 'Tarvo' of ..., 0x...):" and, two
    // lines on, "position: (x1, y1) -> (x2, y2)".
    const std::string marker = "window '" + title + "'";
    const auto at = graph.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    static const std::regex position(
        R"(position: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\))");
    std::smatch m;
    // Searching from the title onwards skips the positions of views listed before it.
    const std::string rest = graph.substr(at);
    if (!std::regex_search(rest, m, position))
        return std::nullopt;
    Geometry g;
    g.x = std::stoi(m[1]);
    g.y = std::stoi(m[2]);
    // The graph gives two corners, not a size: (100, 50) -> (1124, 818) becomes 1024 by 768.
    g.width = std::stoi(m[3]) - g.x;
    g.height = std::stoi(m[4]) - g.y;
    return g;
}

} // namespace gui

/*
 * Drives real X windows from tests by running command-line tools through the shell and parsing
 * their text output. Run is the base: Xdo and the screenshot and pixel readers build their command
 * strings on it, so a tool that fails mostly shows up as empty output. Waiting goes through
 * WaitUntil, which alternates a check with Pump so that windows of the test process keep handling
 * events. LauncherProcess forks the launcher into its own process group, polls it with the same
 * wait loop, and kills and cleans up in its destructor.
 */
#include "tests/integration/GuiTest.h"

#include "tests/fixtures/TempFolder.h"

#include <glib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace gui {

// Reads the pipe to its end before pclose, so large output cannot leave the command blocked on a
// full pipe. The status is -1 both when popen fails and when the shell ends by a signal.
std::string Run(const std::string &command, int *status) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int st = pclose(p);
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Inside single quotes the shell treats everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string Xdo(const std::string &args) {
    return Run("xdotool " + args + " 2>/dev/null");
}

void Pump(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        // Drains the events already pending in the default context without blocking; the sleep
        // below keeps the wait from spinning.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(5ms);
    }
}

bool WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The check comes before the deadline test, so a zero timeout still tries pred once, and
        // pred gets a last try after the final Pump.
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Pump(20ms);
    }
}

void MoveTo(int x, int y) {
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Pump(150ms);
}

// Nothing is pumped after the click, so callers wait for its effect themselves.
void ClickAt(int x, int y, int button) {
    MoveTo(x, y);
    Xdo("click " + std::to_string(button));
}

std::vector<std::string> FindWindows(const std::string &titleRegex) {
    std::vector<std::string> ids;
    std::istringstream in(Xdo("search --onlyvisible --name " + Quote(titleRegex)));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            ids.push_back(line);
    return ids;
}

std::optional<Geometry> WindowGeometry(const std::string &id) {
    std::string out = Xdo("getwindowgeometry --shell " + id);
    Geometry g;
    bool any = false;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string k = line.substr(0, eq);
        // For "X=393", eq is 1 and the number is read from offset 2.
        int v = std::atoi(line.c_str() + eq + 1);
        if (k == "X")
            g.x = v, any = true;
        else if (k == "Y")
            g.y = v;
        else if (k == "WIDTH")
            g.width = v;
        else if (k == "HEIGHT")
            g.height = v;
    }
    // The X line stands for a usable answer; a window that vanished since the search prints none
    // and gives nullopt.
    if (!any)
        return std::nullopt;
    return g;
}

std::optional<Window> WaitForLauncher(std::chrono::milliseconds timeout) {
    std::optional<Window> found;
    WaitUntil(
        [&] {
            // Compares device pixels: with GDK_SCALE=2 the window is 2268 wide and never matches
            // here.
            for (const auto &id : FindWindows("^Tarvessa$"))
                if (auto g = WindowGeometry(id); g && g->width == 1134) {
                    found = Window{id, *g};
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

static std::string ArtifactsDir() {
    const char *env = std::getenv("TARVESSA_ARTIFACTS");
    std::string dir = env && *env ? env : "artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Screenshot(const std::string &name) {
    std::string path = ArtifactsDir() + "/" + name + ".png";
    Run("import -window root " + Quote(path) + " 2>/dev/null");
    return path;
}

std::vector<int> ScreenPixel(int x, int y) {
    std::string out = Run("import -window root -crop 1x1+" + std::to_string(x) + "+" +
                          std::to_string(y) + " -depth 8 txt:- 2>/dev/null | tail -n 1");
    // "0,0: (r,g,b)  #RRGGBB  srgb(...)"
    auto hash = out.find('#');
    // Needs '#' and six hex digits after it. On failure the result is empty, so check the size
    // before indexing.
    if (hash == std::string::npos || out.size() < hash + 7)
        return {};
    // For "#1A2B3C", offsets 0, 2 and 4 give 26, 43 and 60.
    auto hex = [&](size_t i) { return std::stoi(out.substr(hash + 1 + i, 2), nullptr, 16); };
    return {hex(0), hex(2), hex(4)};
}

namespace {
// ImageMagick's text listing of an area of a picture, read by `import -window root` for the
// screen or by `convert FILE` for a file.
std::vector<Rgb> AreaPixels(const std::string &reader, int x, int y, int width, int height) {
    std::string out =
        Run(reader + " -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
            std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
    std::istringstream in(out);
    std::string line;
    std::vector<Rgb> pixels;
    while (std::getline(in, line)) {
        Rgb p{};
        // The listing's header line has no ": (" and is skipped. Unparsed lines are dropped too,
        // so a failed read returns fewer than width * height pixels.
        auto open = line.find(": (");
        if (open != std::string::npos &&
            std::sscanf(line.c_str() + open + 3, "%d,%d,%d", &p.r, &p.g, &p.b) == 3)
            pixels.push_back(p);
    }
    return pixels;
}
} // namespace

std::vector<Rgb> ScreenArea(int x, int y, int width, int height) {
    return AreaPixels("import -window root", x, y, width, height);
}

std::vector<Rgb> PictureArea(const std::string &png, int x, int y, int width, int height) {
    return AreaPixels("convert " + Quote(png), x, y, width, height);
}

bool IsTooltip(const std::string &id) {
    return Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("TOOLTIP") !=
           std::string::npos;
}

LauncherProcess::LauncherProcess(int channel, const std::string &proxy,
                                 std::vector<std::string> extraArgs, const std::string &home,
                                 std::vector<std::pair<std::string, std::string>> env) {
    FOwnHome = home.empty();
    FHome = FOwnHome ? TempFolder("home").Release() : home;
    FErrPath = FHome + "/stderr.log";
    const char *exe = std::getenv("TARVESSA_DEVHOST");
    std::string devhost = exe ? exe : "./tarvessa-devhost";
    std::vector<std::string> args = {devhost, "--channel", std::to_string(channel)};
    if (!proxy.empty()) {
        args.push_back("--proxy");
        args.push_back(proxy);
    }
    for (auto &a : extraArgs)
        args.push_back(a);
    FPid = fork();
    if (FPid == 0) {
        // Set in the child only, leaving the test's own environment alone. The env pairs come
        // afterwards and can override these folders.
        setenv("HOME", FHome.c_str(), 1);
        setenv("XDG_DATA_HOME", (FHome + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (FHome + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FHome + "/config").c_str(), 1);
        for (const auto &[name, value] : env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        int fd = open(FErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 2);
            close(fd);
        }
        // Makes the child's pid its group id, which lets the destructor reach its helpers through
        // -FPid.
        setpgid(0, 0);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips the exit handlers copied from the test process,
        // and Exited then reports 127.
        _exit(127);
    }
}

// A child can be reaped only once, so the result is cached for later calls. Death by signal gives
// 128 plus its number, 137 for SIGKILL; status stays untouched while the process runs.
bool LauncherProcess::Exited(int *status) {
    if (!FDone && FPid > 0) {
        int st = 0;
        if (waitpid(FPid, &st, WNOHANG) == FPid) {
            FDone = true;
            FStatus = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
    }
    if (FDone && status)
        *status = FStatus;
    return FDone;
}

bool LauncherProcess::WaitExit(std::chrono::milliseconds timeout, int *status) {
    return WaitUntil([&] { return Exited(status); }, timeout);
}

std::string LauncherProcess::Stderr() const {
    std::ifstream in(FErrPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

LauncherProcess::~LauncherProcess() {
    if (FPid > 0 && !Exited()) {
        kill(-FPid, SIGTERM);
        // Also signals the pid directly, since the group does not exist until the child has run
        // setpgid.
        kill(FPid, SIGTERM);
        if (!WaitExit(3s, nullptr)) {
            kill(-FPid, SIGKILL);
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }
    // The web engine's helper processes share the process group; none may outlive the test.
    if (FPid > 0)
        kill(-FPid, SIGKILL);
    // With an error code remove_all reports failure without throwing out of the destructor. A home
    // passed in by the caller is kept.
    std::error_code ec;
    if (FOwnHome)
        std::filesystem::remove_all(FHome, ec);
}

} // namespace gui

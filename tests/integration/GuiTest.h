#pragma once
// Support for tests that run real windows under Xvfb: pumping the GUI loop while waiting,
// real input through xdotool, screenshots kept as artifacts, and the launcher run as a
// separate process the way a player starts it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

using namespace std::chrono_literals;

// Runs a shell command; returns its standard output (trailing newline trimmed).
std::string Run(const std::string &command, int *status = nullptr);
// Quotes a string for the shell.
std::string Quote(const std::string &s);

// xdotool, with arguments as a shell string; returns its output.
std::string Xdo(const std::string &args);

// Moves the pointer there and lets the windows see it arrive.
void MoveTo(int x, int y);
// Moves there, then clicks the button.
void ClickAt(int x, int y, int button = 1);

// Waits until pred holds, pumping the GTK main loop of this process if it has one.
bool WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout = 10s);
// Pumps the loop for the given time.
void Pump(std::chrono::milliseconds time);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
// The visible top-level windows whose title matches the regex (xdotool search --name).
std::vector<std::string> FindWindows(const std::string &titleRegex);
std::optional<Geometry> WindowGeometry(const std::string &windowId);
// Whether the window is a tooltip (the tray icon's, say), which is small like a tray icon.
bool IsTooltip(const std::string &windowId);

struct Window {
    std::string id;
    Geometry g;
};
// Waits for the launcher's window (visible, titled "Tarvessa", at its design width).
std::optional<Window> WaitForLauncher(std::chrono::milliseconds timeout = 20s);

// Screenshot of the whole screen into the artifacts folder (TARVESSA_ARTIFACTS or
// ./artifacts); returns the file path.
std::string Screenshot(const std::string &name);
// RGB of one screen pixel, read from a fresh screenshot: {r, g, b}.
std::vector<int> ScreenPixel(int x, int y);

struct Rgb {
    int r, g, b;
    auto operator<=>(const Rgb &) const = default;
};
// The pixels of a screen area, row by row, read from a fresh screenshot.
std::vector<Rgb> ScreenArea(int x, int y, int width, int height);
// The pixels of an area of a picture file, row by row.
std::vector<Rgb> PictureArea(const std::string &png, int x, int y, int width, int height);

// The launcher as a separate process (the development host), with its own home folder and
// all web traffic sent to a loopback proxy.
class LauncherProcess {
public:
    // home: the user's home folder to run in; empty for a fresh one removed afterwards.
    // env: variables set for the launcher only; an empty value unsets the variable.
    LauncherProcess(int channel, const std::string &proxy, std::vector<std::string> extraArgs = {},
                    const std::string &home = {},
                    std::vector<std::pair<std::string, std::string>> env = {});
    ~LauncherProcess();
    int Pid() const { return FPid; }
    // True once the process has ended; fills the exit status.
    bool Exited(int *status = nullptr);
    bool WaitExit(std::chrono::milliseconds timeout, int *status);
    // Standard error of the process so far.
    std::string Stderr() const;
    const std::string &Home() const { return FHome; }

private:
    int FPid = -1;
    bool FDone = false;
    int FStatus = 0;
    std::string FHome;
    bool FOwnHome = true;
    std::string FErrPath;
};

} // namespace gui

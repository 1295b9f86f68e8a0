#pragma once
// A Wayland desktop of a test's own: Debian's weston on its headless backend, with XWayland
// or without, in a runtime folder of its own so that nothing of the session running the tests
// is touched. Pointer input goes through the compositor's seat (a small test module reads it
// from a pipe), pictures come from weston-screenshooter, and window places from the
// compositor's scene graph.

#include "tests/integration/GuiTest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

class WestonSession {
public:
    explicit WestonSession(bool xwayland);
    ~WestonSession();
    WestonSession(const WestonSession &) = delete;
    WestonSession &operator=(const WestonSession &) = delete;

    // True once the desktop is drawn and takes input; the log says why not otherwise.
    bool Ready() const { return FReady; }
    std::string Log() const;

    // What puts a client into this session: its socket and runtime folder, and the X display
    // of XWayland or none.
    std::vector<std::pair<std::string, std::string>> ClientEnv() const;
    const std::string &XDisplay() const { return FXDisplay; }

    // Pointer input, each step taken by the compositor before the call returns.
    void Move(int x, int y);
    void Down(int button);
    void Up(int button);

    // A picture of the whole output, kept in the artifacts folder; returns its path.
    std::string Screenshot(const std::string &name);

    // The area the compositor gives the top-level window titled exactly so, frame margins
    // included (weston frames X11 windows with a shadow margin on every side).
    std::optional<Geometry> View(const std::string &title);

private:
    void Command(const std::string &line);
    int FPid = -1;
    bool FReady = false;
    unsigned FCommands = 0;
    std::string FDir, FSocket, FXDisplay;
};

} // namespace gui

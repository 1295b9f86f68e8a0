#pragma once
// Pieces of a real desktop for tests, each started by the test inside its own Xvfb with its own
// home and XDG folders, and ended with it: a window manager (openbox), an XEmbed system tray
// (trayer), and a private session bus with a StatusNotifier watcher and host of the test's own.
// Nothing of the session that runs the tests is used or touched.

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace desk {

using namespace std::chrono_literals;

// A program started for the test in its own process group, with HOME and the XDG folders
// pointed at a fresh folder; the group is ended with the object.
class Program {
public:
    explicit Program(std::vector<std::string> argv, bool pipeStdout = false);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    int Pid() const { return FPid; }
    bool Running();
    // One line of its standard output (when piped), waiting up to the timeout.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Stop();

private:
    int FPid = -1;
    int FOut = -1;
    std::string FHome;
    std::string FBuffer;
};

// openbox, managing the screen once the constructor returns.
class WindowManager {
public:
    WindowManager();
    bool Ready() const { return FReady; }

private:
    Program FProgram;
    bool FReady = false;
};

// trayer at the top right of the screen, owning the screen's tray selection once the
// constructor returns.
class XEmbedTray {
public:
    XEmbedTray();
    bool Ready() const { return FReady; }
    void Stop() { FProgram.Stop(); }

private:
    Program FProgram;
    bool FReady = false;
};

// Whether a program owns the X screen's system tray selection.
bool XEmbedTrayRunning();

// A private session bus. While it lives, DBUS_SESSION_BUS_ADDRESS of this process points at
// it, so programs the test starts afterwards use it and nothing else.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    const std::string &Address() const { return FAddress; }

private:
    Program FProgram;
    std::string FAddress;
    std::string FSaved;
    bool FHadSaved = false;
};

// A StatusNotifier watcher that is its own host, as a desktop's panel would be: items register
// with it, and the test clicks them and reads and uses their menus over the bus.
class StatusNotifierHost {
public:
    explicit StatusNotifierHost(const std::string &busAddress);
    ~StatusNotifierHost();
    bool Ready() const { return FOwned; }

    // Bus names of the registered items that are still on the bus.
    std::vector<std::string> Items() const { return FItems; }
    bool WaitForItems(size_t count, std::chrono::milliseconds timeout = 20s);

    // Reads a property of an item; null on failure.
    GVariant *ItemProperty(const std::string &item, const char *name);
    // The item's primary click.
    bool Activate(const std::string &item);
    // Labels of the item's menu, in order.
    std::vector<std::string> MenuLabels(const std::string &item);
    // Clicks the menu entry with this label.
    bool ClickMenu(const std::string &item, const std::string &label);

    // Called from the bus callbacks.
    void Register(const std::string &sender, const std::string &service);
    void NameGone(const std::string &name);

private:
    GDBusConnection *FBus = nullptr;
    guint FOwnId = 0, FObjectId = 0, FSubscription = 0;
    bool FOwned = false;
    std::vector<std::string> FItems;
    friend void OnWatcherAcquired(GDBusConnection *, const gchar *, gpointer);
};

} // namespace desk

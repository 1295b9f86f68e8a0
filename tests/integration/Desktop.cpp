/*
 * Runs the desktop services a test needs around the program: a window manager, a tray and a
 * private session bus as child processes, and a status notifier watcher played inside the test
 * over D-Bus. Program carries the child processes: it forks each into its own process group with a
 * throwaway home, and its destructor ends the group before deleting that home. The wrappers hold a
 * Program and block in their constructors until the service shows up or a timeout passes.
 * StatusNotifierHost needs the address of a running bus. GLib's main loop delivers its callbacks,
 * which fill and empty the item list that the queries and waits read.
 */
#include "tests/integration/Desktop.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/integration/GuiTest.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desk {

// With pipeStdout the child's output can be read through ReadLine. If the pipe cannot be made, the
// constructor returns before the fork and nothing is started.
Program::Program(std::vector<std::string> argv, bool pipeStdout) {
    FHome = TempFolder("desk").Release();
    int fds[2] = {-1, -1};
    if (pipeStdout && pipe(fds) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        // The child leads a group of its own, so that Stop can signal it together with whatever it
        // starts, without touching the test's own group.
        setpgid(0, 0);
        setenv("HOME", FHome.c_str(), 1);
        // The XDG variables win over HOME, so inherited values would lead the program back to the
        // real user's settings.
        setenv("XDG_CONFIG_HOME", (FHome + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FHome + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (FHome + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", FHome.c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(pipeStdout ? fds[1] : null, 1);
        dup2(null, 2);
        if (pipeStdout) {
            // Descriptor 1 already holds the write end by now. A spare copy would survive the exec
            // and could keep the pipe open after stdout is closed.
            close(fds[0]);
            close(fds[1]);
        }
        std::vector<char *> args;
        for (auto &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached when the exec fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, which must not run or be flushed twice.
        _exit(127);
    }
    if (pipeStdout) {
        // The parent must give up its write end, or read would never report end of file once the
        // child is gone.
        close(fds[1]);
        FOut = fds[0];
    }
}

// The program is stopped first, since it could still be writing into the home while that is
// removed.
Program::~Program() {
    Stop();
    if (FOut >= 0)
        close(FOut);
    std::error_code ec;
    std::filesystem::remove_all(FHome, ec);
}

// Asks the group to end, then polls up to 100 times at 20 ms, about 2 seconds, for the leader to
// be reaped. SIGKILL follows even when the leader went quietly, for members of the group that
// outlived it. Clearing FPid makes a second call do nothing.
void Program::Stop() {
    if (FPid <= 0)
        return;
    kill(-FPid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(FPid, nullptr, WNOHANG) == 0; ++i)
        usleep(20 * 1000);
    kill(-FPid, SIGKILL);
    waitpid(FPid, nullptr, WNOHANG);
    FPid = -1;
}

// waitpid gives 0 while the child lives. The call that finds it ended also reaps it, and later
// calls get an error, which reads as not running too.
bool Program::Running() {
    return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0;
}

// Returns one line without its newline and keeps the rest for the next call: with "a\nb" buffered
// it gives "a" and leaves "b". Timeout, end of file and a read error all give nullopt, and an
// unfinished line stays in the buffer. The buffer is searched before the deadline is checked, so a
// line already there is returned even with a timeout of zero.
std::optional<std::string> Program::ReadLine(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto nl = FBuffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = FBuffer.substr(0, nl);
            FBuffer.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (FOut < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd p{FOut, POLLIN, 0};
        // Covers both a timeout and a poll interrupted by a signal; the loop works out the time
        // left again and decides whether to go on.
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        char buf[512];
        ssize_t n = read(FOut, buf, sizeof buf);
        if (n <= 0)
            return std::nullopt;
        FBuffer.append(buf, size_t(n));
    }
}

// ---------------------------------------------------------------------------------------------
WindowManager::WindowManager() : FProgram({"openbox", "--replace", "--sm-disable"}) {
    // xprop prints "window id" when the root window carries this property, which a window manager
    // sets to announce itself.
    FReady = gui::WaitUntil(
        [] {
            return gui::Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                   std::string::npos;
        },
        40s);
    // A moment for it to take the windows already there.
    gui::Pump(300ms);
}

// A tray announces itself by owning a selection named after the screen, _NET_SYSTEM_TRAY_S0 for
// screen 0. Without a display the answer is false.
bool XEmbedTrayRunning() {
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(d));
    Atom a = XInternAtom(d, name.c_str(), False);
    bool owned = XGetSelectionOwner(d, a) != None;
    XCloseDisplay(d);
    return owned;
}

XEmbedTray::XEmbedTray()
    : FProgram({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                "120", "--height", "32", "--transparent", "false", "--tint", "0x304050",
                "--SetDockType", "true", "--expand", "false"}) {
    FReady = gui::WaitUntil(XEmbedTrayRunning, 20s);
}

// ---------------------------------------------------------------------------------------------
SessionBus::SessionBus()
    : FProgram({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, true) {
    // The daemon prints its address as a line on descriptor 1, the pipe. If no line comes in time,
    // FAddress stays empty and the environment is left as it was.
    if (auto line = FProgram.ReadLine(20s))
        FAddress = *line;
    // The value is copied because setenv may invalidate the pointer. The flag keeps a variable
    // that was set but empty apart from one that was not set.
    if (const char *old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        FHadSaved = true;
        FSaved = old;
    }
    if (!FAddress.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", FAddress.c_str(), 1);
}

// The variable is put back before the members are destroyed, so the daemon is still up until the
// environment no longer names it.
SessionBus::~SessionBus() {
    if (FHadSaved)
        setenv("DBUS_SESSION_BUS_ADDRESS", FSaved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// ---------------------------------------------------------------------------------------------
namespace {

constexpr const char *kWatcherXml = R"XML(<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
</node>)XML";

// GDBus checks calls against the XML above, so both methods arrive here with exactly one string. A
// host's registration is acknowledged but not recorded. The empty reply is needed in either case,
// or the caller would wait for its timeout.
void OnWatcherMethod(GDBusConnection *, const gchar *sender, const gchar *, const gchar *,
                     const gchar *method, GVariant *params, GDBusMethodInvocation *inv,
                     gpointer data) {
    const gchar *service = nullptr;
    g_variant_get(params, "(&s)", &service);
    if (g_str_equal(method, "RegisterStatusNotifierItem"))
        static_cast<StatusNotifierHost *>(data)->Register(sender, service);
    g_dbus_method_invocation_return_value(inv, nullptr);
}

GVariant *OnWatcherProperty(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                            const gchar *name, GError **, gpointer data) {
    auto *host = static_cast<StatusNotifierHost *>(data);
    if (g_str_equal(name, "IsStatusNotifierHostRegistered"))
        return g_variant_new_boolean(TRUE);
    if (g_str_equal(name, "ProtocolVersion"))
        return g_variant_new_int32(0);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (const auto &i : host->Items())
        g_variant_builder_add(&b, "s", i.c_str());
    return g_variant_builder_end(&b);
}

// The bus sends the name, its old owner and its new owner; an empty new owner means the name is
// gone. This is reported for unique names such as ":1.5" as well as well-known ones, so items
// stored under either kind are dropped.
void OnNameOwnerChanged(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                        const gchar *, GVariant *params, gpointer data) {
    const gchar *name, *oldOwner, *newOwner;
    g_variant_get(params, "(&s&s&s)", &name, &oldOwner, &newOwner);
    if (!*newOwner)
        static_cast<StatusNotifierHost *>(data)->NameGone(name);
}

} // namespace

void OnWatcherAcquired(GDBusConnection *, const gchar *, gpointer data) {
    static_cast<StatusNotifierHost *>(data)->FOwned = true;
}

// Uses a connection of its own, which the destructor can close without affecting others. The
// object is registered before the name is requested, so a client that sees the name appear can
// call at once. If connecting fails, FBus stays null and the rest is skipped.
StatusNotifierHost::StatusNotifierHost(const std::string &address) {
    FBus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!FBus)
        return;
    GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vt{OnWatcherMethod, OnWatcherProperty, nullptr, {}};
    FObjectId = g_dbus_connection_register_object(FBus, "/StatusNotifierWatcher",
                                                  info->interfaces[0], &vt, this, nullptr, nullptr);
    g_dbus_node_info_unref(info);
    FSubscription = g_dbus_connection_signal_subscribe(
        FBus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnNameOwnerChanged, this,
        nullptr);
    FOwnId = g_bus_own_name_on_connection(FBus, "org.kde.StatusNotifierWatcher",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, OnWatcherAcquired, nullptr,
                                          this, nullptr);
    gui::WaitUntil([&] { return FOwned; }, 10s);
}

// The callbacks hold a bare pointer to this object, so they are withdrawn before it goes. An id of
// zero marks a step that never succeeded.
StatusNotifierHost::~StatusNotifierHost() {
    if (!FBus)
        return;
    if (FOwnId)
        g_bus_unown_name(FOwnId);
    if (FSubscription)
        g_dbus_connection_signal_unsubscribe(FBus, FSubscription);
    if (FObjectId)
        g_dbus_connection_unregister_object(FBus, FObjectId);
    g_dbus_connection_close_sync(FBus, nullptr, nullptr);
    g_object_unref(FBus);
}

void StatusNotifierHost::Register(const std::string &sender, const std::string &service) {
    // An item may name itself by a bus name or by an object path on its own connection.
    const std::string name = service.empty() || service[0] == '/' ? sender : service;
    for (const auto &i : FItems)
        if (i == name)
            return;
    FItems.push_back(name);
}

void StatusNotifierHost::NameGone(const std::string &name) {
    std::erase(FItems, name);
}

// Waits for exactly this count, so a surplus item fails it, and a count of 0 waits until the items
// are gone.
bool StatusNotifierHost::WaitForItems(size_t count, std::chrono::milliseconds timeout) {
    return gui::WaitUntil([&] { return FItems.size() == count; }, timeout);
}

// The caller owns the returned value and must unref it. A failed call or one unanswered for 5
// seconds gives null.
GVariant *StatusNotifierHost::ItemProperty(const std::string &item, const char *name) {
    GVariant *r = g_dbus_connection_call_sync(
        FBus, item.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierItem", name), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!r)
        return nullptr;
    GVariant *v = nullptr;
    g_variant_get(r, "(v)", &v);
    g_variant_unref(r);
    return v;
}

bool StatusNotifierHost::Activate(const std::string &item) {
    GVariant *r = g_dbus_connection_call_sync(
        FBus, item.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
        g_variant_new("(ii)", 0, 0), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (r)
        g_variant_unref(r);
    return r != nullptr;
}

namespace {

// The menu's object path, from the item's Menu property.
std::string MenuPath(StatusNotifierHost &host, const std::string &item) {
    GVariant *v = host.ItemProperty(item, "Menu");
    if (!v)
        return {};
    std::string path = g_variant_get_string(v, nullptr);
    g_variant_unref(v);
    return path;
}

} // namespace

// Lists the top-level entries as "id:label", so an entry with id 3 and label "Quit" becomes
// "3:Quit". Entries without a label, such as plain separators, are left out. A failed call gives
// an empty list.
std::vector<std::string> StatusNotifierHost::MenuLabels(const std::string &item) {
    std::vector<std::string> labels;
    const std::string path = MenuPath(*this, item);
    if (path.empty())
        return labels;
    const gchar *none[] = {nullptr};
    // Asks from the root entry 0, with depth -1 for the whole tree and an empty name list for all
    // properties.
    GVariant *r = g_dbus_connection_call_sync(
        FBus, item.c_str(), path.c_str(), "com.canonical.dbusmenu", "GetLayout",
        g_variant_new("(ii^as)", 0, -1, none), G_VARIANT_TYPE("(u(ia{sv}av))"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!r)
        return labels;
    // The reply is a revision and the root entry; that entry is its id, its properties and its
    // children.
    GVariant *layout = g_variant_get_child_value(r, 1);
    GVariant *children = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant *boxed = g_variant_get_child_value(children, i);
        GVariant *child = g_variant_get_variant(boxed);
        gint id = 0;
        GVariant *props = nullptr;
        // The properties come with a reference of their own, released below; the null skips the
        // nested children. The label found next is borrowed from them, so it is copied before that
        // release.
        g_variant_get(child, "(i@a{sv}@av)", &id, &props, nullptr);
        const gchar *label = nullptr;
        if (g_variant_lookup(props, "label", "&s", &label))
            labels.push_back(std::to_string(id) + ":" + label);
        g_variant_unref(props);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(layout);
    g_variant_unref(r);
    return labels;
}

// Clicks the first entry whose label matches exactly. Splitting at the first colon keeps colons in
// labels intact: "3:a:b" is id 3 with label "a:b". False means no such label or a failed call.
bool StatusNotifierHost::ClickMenu(const std::string &item, const std::string &label) {
    for (const auto &entry : MenuLabels(item)) {
        auto colon = entry.find(':');
        if (entry.substr(colon + 1) != label)
            continue;
        const int id = std::stoi(entry.substr(0, colon));
        GVariant *r = g_dbus_connection_call_sync(
            FBus, item.c_str(), MenuPath(*this, item).c_str(), "com.canonical.dbusmenu", "Event",
            g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (r)
            g_variant_unref(r);
        return r != nullptr;
    }
    return false;
}

} // namespace desk

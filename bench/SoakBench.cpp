// A long session, measured: the launcher and the floor (bench_floor) play the same canvas game
// page side by side for --minutes (60 by default), and the PSS of each program's process tree
// is read once a minute.
//
//   bench_soak [--minutes N]
//
// Run it through bench/soak.sh: that puts it in a network namespace with only loopback, under a
// private X server with a window manager (openbox), which minimising needs.
//
// The game page draws on a canvas from a 100 ms timer, sends each tick over a WebSocket and
// takes a state message of about 2 KB from the server every second, as a game's connection
// would. Over the run, both game windows are minimised (and restored) for half of the time, in
// the second and the fourth quarter, and the server asks both pages to reload three times (at
// 1/8, 3/8 and 5/8 of the run; the second one while minimised). The cache cleaner is not driven
// here: it is a dialog of the launcher's own with no counterpart in the floor.
//
// The one server is an HTTP proxy for both programs and plays the operator's login and game
// hosts; the WebSocket arrives through it as a plain proxied upgrade. The report is a Markdown
// table of the readings, minute by minute, and the slope (least squares, MB per hour) and the
// peak of each program. This program reports; it never fails because of a figure.

#include "bench/ProcTree.h"
#include "tests/fixtures/TempFolder.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char *kLoginUrl = "http://login.lanternfall.example/tarvessa/login.html";
const char *kGameBase = "http://game.lanternfall.example/tarvessa/play";

// ---------------------------------------------------------------------------------------------
// The pages

std::string LoginPage(const std::string &link) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa</title></head>
<body style="background:#1b2330;color:#d8e0ea"><p>Realm 3 opens at dawn.</p>
<a id="go" href=")" +
           link + R"(">Enter the realm</a>
<script>window.addEventListener('load', function () {
  setTimeout(function () { document.getElementById('go').click(); }, 1000);
});</script></body></html>)";
}

// A game of the kind players leave running: a 100 ms loop that moves its units, keeps a
// bounded log and draws the board, and a WebSocket that carries every tick out and the
// server's state in, reconnecting when it drops. The server's "reload" makes it reload.
std::string GamePage(const std::string &who) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa - realm 3</title>
<style>html,body{margin:0;background:#0b0f17;color:#cfd8e3;font:14px sans-serif}
canvas{background:#10161f}</style></head><body>
<div id="status">connecting...</div><canvas id="stage" width="960" height="540"></canvas>
<ul id="log"></ul>
<script>
var who = ')" +
           who +
           R"(', ws = null, ticks = 0, state = {units: []}, log = document.getElementById('log');
var g = document.getElementById('stage').getContext('2d');
var units = [];
for (var i = 0; i < 200; ++i) units.push({x: i * 37 % 960, y: i * 53 % 540, vx: 1 + i % 5, vy: 1 + i % 3});
function connect() {
  ws = new WebSocket('ws://' + location.host + '/ws?who=' + who);
  ws.onopen = function () { document.getElementById('status').textContent = 'connected'; };
  ws.onmessage = function (e) {
    if (e.data === 'reload') { location.reload(); return; }
    state = JSON.parse(e.data);
    var li = document.createElement('li');
    li.textContent = 'tick ' + state.tick + ': ' + state.units.length + ' units';
    log.insertBefore(li, log.firstChild);
    while (log.childNodes.length > 50) log.removeChild(log.lastChild);
  };
  ws.onclose = function () { setTimeout(connect, 1000); };
}
connect();
setInterval(function () {
  ++ticks;
  g.fillStyle = '#10161f';
  g.fillRect(0, 0, 960, 540);
  for (var i = 0; i < units.length; ++i) {
    var u = units[i];
    u.x = (u.x + u.vx) % 960; u.y = (u.y + u.vy) % 540;
    g.fillStyle = 'hsl(' + ((i * 29 + ticks) % 360) + ',70%,60%)';
    g.fillRect(u.x, u.y, 16, 16);
  }
  if (ws && ws.readyState === 1) ws.send(JSON.stringify({tick: ticks, units: units.length}));
}, 100);
</script></body></html>)";
}

std::string StateMessage(long tick) {
    std::string s = "{\"tick\":" + std::to_string(tick) + ",\"units\":[";
    for (int i = 0; i < 100; ++i)
        s += (i ? "," : "") + std::string("[") + std::to_string((tick * 7 + i * 13) % 960) + "," +
             std::to_string((tick * 3 + i * 29) % 540) + "]";
    return s + "]}";
}

// ---------------------------------------------------------------------------------------------
// The server: login and game hosts through the proxy, and the game's WebSocket

struct Player {
    std::vector<SoupWebsocketConnection *> Sockets;
    long Ticks = 0;      // ticks received in all
    int Connections = 0; // WebSockets opened in all
};
std::map<std::string, Player> gPlayers;

std::string Param(SoupServerMessage *msg, const char *name) {
    const char *query = g_uri_get_query(soup_server_message_get_uri(msg));
    if (!query)
        return {};
    GHashTable *params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (!params)
        return {};
    const char *v = static_cast<const char *>(g_hash_table_lookup(params, name));
    std::string out = v ? v : "";
    g_hash_table_unref(params);
    return out;
}

void OnRequest(SoupServer *, SoupServerMessage *msg, const char *path, GHashTable *, gpointer) {
    std::string body;
    if (std::strcmp(path, "/tarvessa/login.html") == 0) {
        // The floor's login address names it; the launcher's is the channel's own.
        std::string who = Param(msg, "who");
        if (who.empty())
            who = "launcher";
        const std::string game = std::string(kGameBase) + "?who=" + who;
        body = LoginPage(who == "launcher" ? "client://loadgame|" + game : game);
    } else if (std::strcmp(path, "/tarvessa/play") == 0) {
        body = GamePage(Param(msg, "who"));
    } else {
        soup_server_message_set_status(msg, 404, nullptr);
        return;
    }
    soup_server_message_set_status(msg, 200, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control",
                                 "no-store");
    soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

void OnSocketMessage(SoupWebsocketConnection *, gint, GBytes *, gpointer data) {
    ++static_cast<Player *>(data)->Ticks;
}

void OnSocketClosed(SoupWebsocketConnection *ws, gpointer data) {
    auto &sockets = static_cast<Player *>(data)->Sockets;
    sockets.erase(std::remove(sockets.begin(), sockets.end(), ws), sockets.end());
    g_object_unref(ws);
}

void OnWebSocket(SoupServer *, SoupServerMessage *msg, const char *, SoupWebsocketConnection *ws,
                 gpointer) {
    Player &p = gPlayers[Param(msg, "who")];
    ++p.Connections;
    p.Sockets.push_back(static_cast<SoupWebsocketConnection *>(g_object_ref(ws)));
    g_signal_connect(ws, "message", G_CALLBACK(OnSocketMessage), &p);
    g_signal_connect(ws, "closed", G_CALLBACK(OnSocketClosed), &p);
}

void SendAll(const std::string &text) {
    for (auto &[who, p] : gPlayers)
        for (SoupWebsocketConnection *ws : p.Sockets)
            if (soup_websocket_connection_get_state(ws) == SOUP_WEBSOCKET_STATE_OPEN)
                soup_websocket_connection_send_text(ws, text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Process trees

// The processes of one program: its first process, everything below it, and every process
// once seen in its tree, even after it was handed to this program (a subreaper) because its
// parent ended. Refreshed every second so that short-lived parents do not lose their children.
struct Tree {
    pid_t Root = 0;
    std::set<pid_t> Known;

    void Refresh(const std::map<pid_t, pid_t> &parents) {
        std::set<pid_t> roots = Known;
        roots.insert(Root);
        std::set<pid_t> now;
        for (pid_t p : bench::TreeOf(roots, parents))
            now.insert(p);
        Known = now;
    }

    double PssMb() const {
        double mb = 0;
        for (pid_t pid : Known)
            mb += bench::MemoryOf(pid).PssMb;
        return mb;
    }
};

// ---------------------------------------------------------------------------------------------
// Programs

struct Program {
    std::string Name;
    std::vector<std::string> Argv;
    fs::path Root;
    Tree Procs;
    std::string Window; // the game window's X id, once found
    std::vector<double> Pss;
    std::vector<double> TicksPerSecond;
    long TicksAtLastReading = 0;
};

void Start(Program &p) {
    try {
        p.Root = TempFolder("soak").Release();
    } catch (const std::runtime_error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
    for (const char *d : {"home", "config", "cache", "data", "runtime"})
        fs::create_directories(p.Root / d);
    ::chmod((p.Root / "runtime").c_str(), 0700);
    std::vector<std::string> env = {
        "HOME=" + (p.Root / "home").string(),
        "XDG_CONFIG_HOME=" + (p.Root / "config").string(),
        "XDG_CACHE_HOME=" + (p.Root / "cache").string(),
        "XDG_DATA_HOME=" + (p.Root / "data").string(),
        "XDG_RUNTIME_DIR=" + (p.Root / "runtime").string(),
    };
    for (char **e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "HOME" && !name.starts_with("XDG_"))
            env.emplace_back(entry);
    }
    std::vector<char *> args, envp;
    for (std::string &a : p.Argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = (p.Root / "output.log").string();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    p.Procs.Root = pid;
}

void Stop(Program &p) {
    p.Procs.Refresh(bench::Parents());
    kill(p.Procs.Root, SIGTERM);
    for (int i = 0; i < 50 && bench::Parents().count(p.Procs.Root); ++i) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        usleep(100000);
    }
    for (pid_t pid : p.Procs.Known)
        kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::error_code ec;
    fs::remove_all(p.Root, ec);
}

std::string Run(const std::string &command) {
    std::string out;
    if (FILE *f = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    return out;
}

// The program's largest shown window: the game window (the launcher's own window is hidden
// for good after the hand-off).
std::string GameWindow(pid_t pid) {
    std::istringstream ids(
        Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::string id, best;
    long bestArea = 0;
    while (std::getline(ids, id)) {
        const std::string g = Run("xdotool getwindowgeometry " + id + " 2>/dev/null");
        int w = 0, h = 0;
        if (const size_t at = g.find("Geometry: "); at != std::string::npos)
            std::sscanf(g.c_str() + at + 10, "%dx%d", &w, &h);
        if (long(w) * h > bestArea)
            bestArea = long(w) * h, best = id;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// The run

struct Event {
    long AtSecond;
    std::function<void()> Act;
};

struct Session {
    int Minutes = 60;
    std::vector<Program> *Programs = nullptr;
    Clock::time_point Start;
    bool Started = false, Hidden = false;
    std::vector<std::string> States; // "shown", "hidden" or "mixed", per minute
    bool HiddenInMinute = false, ShownInMinute = false;
    std::vector<Event> Events;
    size_t NextEvent = 0;
    int Readings = 0;
    long StateTick = 0;
    Clock::time_point WaitUntil;
    GMainLoop *Loop = nullptr;
};

void Read(Session &r) {
    for (Program &p : *r.Programs) {
        p.Pss.push_back(p.Procs.PssMb());
        const long ticks = gPlayers[p.Name].Ticks;
        p.TicksPerSecond.push_back(r.Readings ? (ticks - p.TicksAtLastReading) / 60.0 : 0);
        p.TicksAtLastReading = ticks;
    }
    if (r.Readings)
        r.States.push_back(r.HiddenInMinute && r.ShownInMinute ? "mixed"
                           : r.HiddenInMinute                  ? "minimised"
                                                               : "shown");
    r.HiddenInMinute = r.ShownInMinute = false;
    // Anything below this program that neither tree holds would be memory left uncounted.
    Tree others{getpid(), {}};
    others.Refresh(bench::Parents());
    for (const Program &p : *r.Programs)
        for (pid_t pid : p.Procs.Known)
            others.Known.erase(pid);
    others.Known.erase(getpid());
    const Program &a = (*r.Programs)[0], &b = (*r.Programs)[1];
    std::printf("minute %3d  %s PSS %6.1f MB %4.1f ticks/s  %s PSS %6.1f MB %4.1f ticks/s  "
                "in neither tree: %zu processes, %.1f MB\n",
                r.Readings, a.Name.c_str(), a.Pss.back(), a.TicksPerSecond.back(), b.Name.c_str(),
                b.Pss.back(), b.TicksPerSecond.back(), others.Known.size(), others.PssMb());
    std::fflush(stdout);
    ++r.Readings;
}

void SetHidden(Session &r, bool hidden) {
    r.Hidden = hidden;
    for (Program &p : *r.Programs)
        if (!p.Window.empty())
            Run(std::string("xdotool ") + (hidden ? "windowminimize " : "windowactivate ") +
                p.Window + " 2>/dev/null");
    std::printf("%s both game windows\n", hidden ? "minimised" : "restored");
}

gboolean OnSecond(gpointer data) {
    Session &r = *static_cast<Session *>(data);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const auto parents = bench::Parents();
    for (Program &p : *r.Programs)
        p.Procs.Refresh(parents);
    SendAll(StateMessage(++r.StateTick));
    if (!r.Started) {
        // The run starts once both game pages have their WebSocket and their window.
        bool ready = true;
        for (Program &p : *r.Programs) {
            if (!gPlayers[p.Name].Connections)
                ready = false;
            else if (p.Window.empty())
                p.Window = GameWindow(p.Procs.Root);
            if (!parents.count(p.Procs.Root)) {
                std::fprintf(stderr, "bench_soak: %s ended before its game page was up\n%s\n",
                             p.Name.c_str(),
                             Run("tail -c 2000 " + (p.Root / "output.log").string()).c_str());
                g_main_loop_quit(r.Loop);
                return G_SOURCE_REMOVE;
            }
        }
        for (Program &p : *r.Programs)
            ready = ready && !p.Window.empty();
        if (Clock::now() > r.WaitUntil) {
            std::fprintf(stderr, "bench_soak: the game pages did not come up in time\n");
            g_main_loop_quit(r.Loop);
            return G_SOURCE_REMOVE;
        }
        if (!ready)
            return G_SOURCE_CONTINUE;
        r.Started = true;
        r.Start = Clock::now();
        for (Program &p : *r.Programs)
            p.TicksAtLastReading = gPlayers[p.Name].Ticks;
        Read(r);
        return G_SOURCE_CONTINUE;
    }
    const long second =
        long(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - r.Start).count());
    // A reading closes its minute before what happens at the same second starts the next.
    if (second >= 60L * r.Readings) {
        Read(r);
        if (r.Readings > r.Minutes) {
            g_main_loop_quit(r.Loop);
            return G_SOURCE_REMOVE;
        }
    }
    while (r.NextEvent < r.Events.size() && r.Events[r.NextEvent].AtSecond <= second)
        r.Events[r.NextEvent++].Act();
    (r.Hidden ? r.HiddenInMinute : r.ShownInMinute) = true;
    return G_SOURCE_CONTINUE;
}

// Least squares over the minute readings, in MB per hour.
double Slope(const std::vector<double> &mb) {
    const double n = double(mb.size());
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < mb.size(); ++i) {
        const double x = double(i) / 60.0;
        sx += x, sy += mb[i], sxx += x * x, sxy += x * mb[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The ticks per second over the minute before reading i; none before the first minute.
std::string Rate(const std::vector<double> &perSecond, size_t i) {
    if (i == 0)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", perSecond[i]);
    return buf;
}

} // namespace

int main(int argc, char **argv) {
    Session r;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc)
            r.Minutes = std::max(1, std::atoi(argv[++i]));
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_soak: no DISPLAY; run it through bench/soak.sh\n");
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Web processes whose parent has gone are handed here, so they are still counted and
    // still stopped.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::error_code ec;
    const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    const std::string devhost = (dir / ".." / "tarvessa-devhost").lexically_normal().string();
    const std::string floor = (dir / "bench_floor").string();
    for (const std::string &p : {devhost, floor})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "bench_soak: '%s' is missing; build it first\n", p.c_str());
            return 1;
        }

    SoupServer *server = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr));
    soup_server_add_handler(server, nullptr, OnRequest, nullptr, nullptr);
    soup_server_add_websocket_handler(server, "/ws", nullptr, nullptr, OnWebSocket, nullptr,
                                      nullptr);
    GError *error = nullptr;
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        std::fprintf(stderr, "bench_soak: cannot listen: %s\n", error->message);
        return 1;
    }
    GSList *uris = soup_server_get_uris(server);
    const std::string proxy =
        "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri *>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

    std::vector<Program> programs(2);
    programs[0].Name = "launcher";
    programs[0].Argv = {devhost, "--channel", "83", "--proxy", proxy};
    programs[1].Name = "floor";
    programs[1].Argv = {floor, "--proxy", proxy, std::string(kLoginUrl) + "?who=floor"};

    std::ifstream load("/proc/loadavg");
    std::string l1, l5, l15;
    load >> l1 >> l5 >> l15;
    std::printf("# A %d-minute session: the launcher and the floor side by side\n\n", r.Minutes);
    std::printf("Load average at the start %s, %s, %s; loopback proxy %s\n\n", l1.c_str(),
                l5.c_str(), l15.c_str(), proxy.c_str());
    for (Program &p : programs)
        Start(p);

    const long total = 60L * r.Minutes;
    r.Programs = &programs;
    r.WaitUntil = Clock::now() + std::chrono::seconds(120);
    for (long at : {total / 8, 3 * total / 8, 5 * total / 8})
        r.Events.push_back({at, [] {
                                SendAll("reload");
                                std::printf("reloaded both game pages\n");
                            }});
    r.Events.push_back({total / 4, [&r] { SetHidden(r, true); }});
    r.Events.push_back({total / 2, [&r] { SetHidden(r, false); }});
    r.Events.push_back({3 * total / 4, [&r] { SetHidden(r, true); }});
    std::stable_sort(r.Events.begin(), r.Events.end(),
                     [](const Event &a, const Event &b) { return a.AtSecond < b.AtSecond; });

    r.Loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(1000, OnSecond, &r);
    g_main_loop_run(r.Loop);

    for (Program &p : programs)
        Stop(p);
    if (!r.Started || r.Readings < 2)
        return 1;

    const Program &a = programs[0], &b = programs[1];
    std::printf("\n## PSS of each process tree, minute by minute\n\n");
    std::printf("| minute | windows in that minute | %s PSS | %s PSS | %s ticks/s | %s ticks/s "
                "|\n|---|---|---|---|---|---|\n",
                a.Name.c_str(), b.Name.c_str(), a.Name.c_str(), b.Name.c_str());
    for (size_t i = 0; i < a.Pss.size(); ++i)
        std::printf("| %zu | %s | %.1f MB | %.1f MB | %s | %s |\n", i,
                    i ? r.States[i - 1].c_str() : "start", a.Pss[i], b.Pss[i],
                    Rate(a.TicksPerSecond, i).c_str(), Rate(b.TicksPerSecond, i).c_str());
    std::printf("\n## Over the session\n\n| program | start PSS | end PSS | peak PSS | slope | "
                "WebSockets opened |\n|---|---|---|---|---|---|\n");
    for (const Program &p : programs)
        std::printf("| %s | %.1f MB | %.1f MB | %.1f MB | %+.1f MB/h | %d |\n", p.Name.c_str(),
                    p.Pss.front(), p.Pss.back(), *std::max_element(p.Pss.begin(), p.Pss.end()),
                    Slope(p.Pss), gPlayers[p.Name].Connections);
    std::printf("\nWindows minimised in the second and fourth quarters; three reloads asked by the "
                "server at 1/8, 3/8 and 5/8 of the run; no cache clean. A slope from a short run "
                "mostly shows the warm-up.\n");
    g_object_unref(server);
    return 0;
}

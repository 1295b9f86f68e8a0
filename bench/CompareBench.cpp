// The launcher side by side with the floor (bench_floor) and, when it is installed, Chromium in
// app mode: start-up, memory, processes, hand-off, idle CPU and the game page's frame rate,
// measured in one run with the programs taking turns round by round.
//
//   bench_compare [--rounds N] [--idle SECONDS] [--fps SECONDS] [--no-chromium] [--detail]
//                 [--watch] [--variant NAME:VAR=VALUE,...]... [--build NAME:DIR]...
//                 [--summary FILE] [--update]
//
// --detail lists every process with its PSS at each memory reading; --variant adds the
// launcher once more under NAME, with those variables in its environment; --build adds the
// launcher of another build folder under NAME (the same program before and after a change,
// in the same run). --watch preloads the main-loop watch (LoopWatchPreload.cpp) into the
// launcher and the floor and reports the longest time their GUI thread spent away from its
// main loop during start-up and during the hand-off, and how much of it asleep: an engine's
// synchronous wait shows there whole even on a busy machine. --update adds the launcher once
// more as "launcher+update", asking a loopback HTTPS server (a CA and a signing key pair made
// for the run) for a signed description of a newer version, and reports when its check had
// its answer and its figures against the launcher without the check. --summary appends the rows of
// bench/run.sh's one table (each program against the floor) to FILE.
//
// Run it through bench/run.sh: that puts it inside a network namespace with only loopback
// and under a private X server. Every program is a child with fresh home and XDG folders and
// its web traffic sent to one loopback server that plays the operator's login and game hosts.
// The pages report back to that server, so every figure is taken the same way for every
// program:
//
//   start -> login loaded   from just before fork() to the beacon of the login page's load event
//   memory                  PSS and RSS summed over every process of the program's tree
//                           (/proc/PID/smaps_rollup), 3 s after that load, and again with the
//                           game page shown, 1 s after its animation
//   hand-off                from the login page's request to go (the page asks the server, then
//                           follows its game link) to the game page's load event; the launcher
//                           gets a marked link, the floor loads the game page in a fresh window
//                           with a fresh view, Chromium follows a plain link in its window
//   frame rate              requestAnimationFrame callbacks per second of a canvas animation on
//                           the game page, counted by the page over --fps seconds
//   idle CPU                CPU time of the whole tree over --idle seconds, in ms from every
//                           thread's schedstat, from 3.5 s after the login page's load, then
//                           from 3.5 s after the game page's load (before its animation), and
//                           of the program's own first process
//
// This program reports; it never fails because of a figure.

#include "bench/BenchStats.h"
#include "bench/ProcTree.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/fixtures/UpdateSigning.h"
#include "tests/loopback/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using bench::Clock;
namespace fs = std::filesystem;

namespace {

const std::string kLoginUrl = "http://login.lanternfall.example/tarvessa/login.html";
constexpr const char *kGameHost = "game.lanternfall.example";
constexpr size_t kScriptBytes = 50 * 1024;
constexpr auto kLoadTimeout = 60s;

std::string GameUrl(int n) {
    return "http://" + std::string(kGameHost) + "/tarvessa/play?n=" + std::to_string(n);
}

// ---------------------------------------------------------------------------------------------
// The pages

// A small styled login form. After its load it reports, waits goAfterMs, asks the server for
// the go (which times the hand-off from there) and follows the game link.
std::string LoginPage(const std::string &link, long goAfterMs) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa</title>
<style>body{margin:0;background:#1b2330;color:#d8e0ea;font:13px sans-serif}
form{padding:40px 60px}input{display:block;margin:6px 0;width:220px}</style></head><body>
<form onsubmit="return false"><input name="user" placeholder="account">
<input name="pass" type="password" placeholder="password"><button>Log in</button></form>
<p>Realm 3 opens at dawn.</p><a id="go" href=")" +
           link + R"(">Enter the realm</a>
<script>
window.addEventListener('load', function () {
  new Image().src = '/log?ev=login';
  setTimeout(function () {
    fetch('/log?ev=go').then(function () { document.getElementById('go').click(); });
  }, )" + std::to_string(goAfterMs) +
           R"();
});
</script></body></html>)";
}

// The game page: a header, a list, a 50 KB script and a canvas animation that starts
// animateAfterMs after the load, counts its frames for fpsMs, reports them and stops. The
// page is idle before the animation: that is when its idle CPU is read. After it, the page
// is still collecting the animation's garbage for a while, and a program that drew three
// times the frames has three times the garbage; an idle reading there would weigh frame rate.
std::string GamePage(const std::string &n, long fpsMs, long animateAfterMs) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa - realm )" + n +
           R"(</title>
<style>
html,body{margin:0;height:100%;background:#0b0f17;color:#cfd8e3;font:14px sans-serif}
header{height:40px;display:flex;align-items:center;gap:16px;padding:0 16px;background:#151c28}
header b{color:#f3c969}main{display:flex;gap:16px;padding:16px}
aside ul{list-style:none;margin:0;padding:0}aside li{padding:4px 0;border-bottom:1px solid #223}
canvas{background:#10161f;border:1px solid #2a3a52}
</style></head><body>
<header><b>Tarvessa</b><span id="status">connecting to realm )" +
           n + R"(...</span></header>
<main><canvas id="stage" width="960" height="540"></canvas>
<aside><ul><li>News: the winter festival begins</li><li>Guild wars: round 12</li>
<li>Market: prices reset at dawn</li><li>Server time: 12:00</li></ul></aside></main>
<script src="/tarvessa/client.js?n=)" +
           n + R"("></script>
<script>
window.addEventListener('load', function () {
  new Image().src = '/log?ev=game';
  setTimeout(function () { requestAnimationFrame(frame); }, )" +
           std::to_string(animateAfterMs) + R"();
  var g = document.getElementById('stage').getContext('2d');
  var frames = 0, first = 0, span = )" +
           std::to_string(fpsMs) + R"(;
  function frame(t) {
    if (!first) first = t;
    g.fillStyle = '#10161f';
    g.fillRect(0, 0, 960, 540);
    for (var i = 0; i < 120; ++i) {
      var x = (i * 53 + t * 0.2 * (1 + i % 5)) % 960, y = (i * 37 + t * 0.05 * (1 + i % 3)) % 540;
      g.fillStyle = 'hsl(' + ((i * 29 + t * 0.05) % 360) + ',70%,60%)';
      g.fillRect(x, y, 24, 24);
    }
    if (t - first < span) {
      ++frames;
      requestAnimationFrame(frame);
    } else {
      new Image().src = '/log?ev=fps&frames=' + frames + '&ms=' + Math.round(t - first);
    }
  }
});
</script></body></html>)";
}

// A client bundle of about kScriptBytes: a tile table and the code that draws part of it.
std::string ClientScript() {
    std::string head = "// Tarvessa client bundle\n(function () {\n'use strict';\nvar TILES = [";
    std::string tail = R"(0];
document.getElementById('status').textContent = 'realm ready (' + TILES.length + ')';
})();
)";
    std::string body;
    unsigned state = 20240611u;
    while (head.size() + body.size() + tail.size() < kScriptBytes) {
        state = state * 1664525u + 1013904223u;
        body += std::to_string((state >> 24) & 0xff);
        body += (body.size() % 120 < 4) ? ",\n" : ",";
    }
    return head + body + tail;
}

// ---------------------------------------------------------------------------------------------
// Process trees

struct ProcStat {
    pid_t Pid = 0, Parent = 0;
};

// Every live process below this program (the programs run one at a time; a process whose
// parent went away is handed to this program, which is a subreaper).
std::vector<ProcStat> Descendants() {
    const auto parents = bench::Parents();
    std::vector<ProcStat> out;
    for (pid_t pid : bench::TreeOf({getpid()}, parents))
        if (pid != getpid())
            out.push_back({pid, parents.at(pid)});
    return out;
}

struct Memory {
    double PssMb = 0, RssMb = 0;
    double Processes = 0;
};

// With --detail, each memory reading also lists its processes.
bool gDetail = false;

Memory MeasureMemory() {
    Memory m;
    for (const ProcStat &s : Descendants()) {
        const bench::ProcessMemory p = bench::MemoryOf(s.Pid);
        if (!p.Read)
            continue;
        m.PssMb += p.PssMb;
        m.RssMb += p.RssMb;
        m.Processes += 1;
        if (gDetail)
            std::printf("    %6d %-16s PSS %6.1f MB\n", int(s.Pid), bench::Comm(s.Pid).c_str(),
                        p.PssMb);
    }
    return m;
}

// CPU time used so far, per thread of each process of the tree. /proc/PID/stat counts in clock
// ticks (10 ms), too coarse for an idle page, which uses a few tens of milliseconds in 30 s;
// each thread's schedstat gives its time on a CPU in nanoseconds. A thread that ends inside
// the window takes its time with it; an idle page keeps its threads.
struct Cpu {
    std::map<pid_t, std::map<pid_t, double>> ByThread; // process -> thread -> CPU seconds

    // Seconds used since `before` by one process, or by the whole tree when pid is 0.
    double Since(const Cpu &before, pid_t pid = 0) const {
        double sum = 0;
        for (const auto &[proc, threads] : ByThread) {
            if (pid && proc != pid)
                continue;
            auto was = before.ByThread.find(proc);
            for (auto [tid, s] : threads) {
                double start = 0;
                if (was != before.ByThread.end())
                    if (auto t = was->second.find(tid); t != was->second.end())
                        start = t->second;
                sum += s - start;
            }
        }
        return sum;
    }
    // With --detail: each process's share, busiest first.
    void Print(const Cpu &before) const {
        std::vector<std::pair<double, pid_t>> rows;
        for (const auto &entry : ByThread)
            rows.push_back({Since(before, entry.first), entry.first});
        std::sort(rows.rbegin(), rows.rend());
        for (auto [s, pid] : rows)
            std::printf("    %6d %-16s CPU %7.1f ms\n", int(pid), bench::Comm(pid).c_str(),
                        s * 1000);
    }
};

Cpu MeasureCpu() {
    Cpu c;
    for (const ProcStat &p : Descendants())
        c.ByThread[p.Pid] = bench::ThreadCpuSeconds(p.Pid);
    return c;
}

void Reap() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void Sleep(Clock::duration d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
        Reap();
        std::this_thread::sleep_for(std::min<Clock::duration>(50ms, end - Clock::now()));
    }
}

// ---------------------------------------------------------------------------------------------
// Children

std::string Tail(const fs::path &file, size_t bytes = 1500) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return s.size() > bytes ? s.substr(s.size() - bytes) : s;
}

// A program with a home of its own. Stopping it stops every process of its tree.
class Child {
public:
    Child(std::vector<std::string> argv, const std::vector<std::string> &extraEnv,
          Clock::time_point &started) {
        FRoot = TempFolder("compare").Release();
        for (const char *d : {"home", "config", "cache", "data", "runtime"})
            fs::create_directories(FRoot / d);
        ::chmod((FRoot / "runtime").c_str(), 0700);
        FLog = FRoot / "output.log";
        for (std::string &a : argv)
            if (size_t at = a.find("@HOME@"); at != std::string::npos)
                a.replace(at, 6, (FRoot / "home").string());
        std::vector<std::string> extra = extraEnv;
        for (std::string &e : extra)
            if (size_t at = e.find("@ROOT@"); at != std::string::npos)
                e.replace(at, 6, FRoot.string());

        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        // Built before fork(): the server thread may hold the allocator's lock at that moment.
        std::vector<std::string> env = {
            "HOME=" + (FRoot / "home").string(),
            "XDG_CONFIG_HOME=" + (FRoot / "config").string(),
            "XDG_CACHE_HOME=" + (FRoot / "cache").string(),
            "XDG_DATA_HOME=" + (FRoot / "data").string(),
            "XDG_RUNTIME_DIR=" + (FRoot / "runtime").string(),
        };
        env.insert(env.end(), extra.begin(), extra.end());
        for (char **e = environ; *e; ++e) {
            const std::string_view entry(*e);
            const std::string_view name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_CACHE_HOME" &&
                name != "XDG_DATA_HOME" && name != "XDG_RUNTIME_DIR")
                env.emplace_back(entry);
        }
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string log = FLog.string();
        static constexpr char kExecFailed[] = "bench_compare: exec failed\n";
        std::fflush(nullptr);

        started = Clock::now();
        FPid = fork();
        if (FPid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
            execve(args[0], args.data(), envp.data());
            ssize_t ignored = write(2, kExecFailed, sizeof kExecFailed - 1);
            (void)ignored;
            _exit(127);
        }
        if (FPid < 0)
            throw std::runtime_error("fork failed");
    }

    ~Child() {
        Stop();
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }

    pid_t Pid() const { return FPid; }

    bool Exited() const { return !bench::Alive(FPid); }

    // The first process is asked to end; whatever is left of the tree afterwards is killed.
    void Stop() {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        const auto end = Clock::now() + 5s;
        while (!Exited() && Clock::now() < end)
            Sleep(20ms);
        for (int pass = 0; pass < 50; ++pass) {
            auto left = Descendants();
            if (left.empty())
                break;
            for (const ProcStat &s : left)
                kill(s.Pid, SIGKILL);
            Sleep(20ms);
        }
        Reap();
        FPid = -1;
    }

    std::string Output() const { return Tail(FLog); }
    const fs::path &Root() const { return FRoot; }

private:
    fs::path FRoot;
    fs::path FLog;
    pid_t FPid = -1;
};

// ---------------------------------------------------------------------------------------------
// One program's run

struct Program {
    std::string Name;
    std::vector<std::string> Argv;
    bool MarkedLink = false; // the launcher's hand-off marker in front of the game link
    std::vector<std::string> Env = {};
    bool Watchable = true; // a GTK program the main-loop watch can be preloaded into
};

// What the server has heard from the pages of the current run.
class Beacons {
public:
    void Reset() {
        std::lock_guard<std::mutex> lock(FLock);
        FTimes.clear();
        FFrames = FFrameMs = 0;
    }
    void Heard(const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(FLock);
        const std::string ev = r.QueryParam("ev").value_or("");
        if (ev.empty() || FTimes.count(ev))
            return;
        FTimes[ev] = Clock::now();
        if (ev == "fps") {
            FFrames = std::atof(r.QueryParam("frames").value_or("0").c_str());
            FFrameMs = std::atof(r.QueryParam("ms").value_or("0").c_str());
        }
    }
    // An event heard elsewhere than in a page (the update server's last answer).
    void Mark(const std::string &ev) {
        std::lock_guard<std::mutex> lock(FLock);
        FTimes.emplace(ev, Clock::now());
    }
    std::optional<Clock::time_point> At(const std::string &ev) const {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FTimes.find(ev);
        if (it == FTimes.end())
            return std::nullopt;
        return it->second;
    }
    double Fps() const {
        std::lock_guard<std::mutex> lock(FLock);
        return FFrameMs > 0 ? FFrames * 1000.0 / FFrameMs : 0.0;
    }

private:
    mutable std::mutex FLock;
    std::map<std::string, Clock::time_point> FTimes;
    double FFrames = 0, FFrameMs = 0;
};

struct Settings {
    int Rounds = 5;
    int IdleSeconds = 30;
    int FpsSeconds = 5;
    std::string WatchLibrary; // with --watch: the main-loop watch to preload
};

// The pages the server hands out for the program that runs now.
struct Stage {
    std::mutex Lock;
    bool MarkedLink = false;
    long GoAfterMs = 0;
    long FpsMs = 5000;
    long AnimateAfterMs = 0;
    int Round = 0;
};

struct RunResult {
    double StartMs = 0;
    Memory Login, Game;
    double LoginCpu = 0, LoginOwnCpu = 0, GameCpu = 0, GameOwnCpu = 0; // ms
    double HandOffMs = 0;
    double Fps = 0;
    // With --update, for the program that checks: from the start to its signature's request,
    // the last the check makes (ms).
    double UpdateMs = 0;
    // With --watch: the longest stretch the GUI thread spent away from its main loop, and
    // the longest time asleep in one, from the start to the login page's load and during
    // the hand-off (ms).
    double StartAway = 0, StartAsleep = 0, HandOffAway = 0, HandOffAsleep = 0;
};

// The stretches the watched program wrote, as (begin, end, asleep) in microseconds.
struct Stretch {
    long long Begin = 0, End = 0, Asleep = 0;
};

std::vector<Stretch> ReadStretches(const fs::path &file) {
    std::vector<Stretch> out;
    std::ifstream in(file);
    Stretch s;
    while (in >> s.Begin >> s.End >> s.Asleep)
        out.push_back(s);
    return out;
}

long long Us(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The longest part of a stretch inside [from, to], and the longest time asleep of one, in ms.
void LongestIn(const std::vector<Stretch> &all, Clock::time_point from, Clock::time_point to,
               double &away, double &asleep) {
    away = asleep = 0;
    for (const Stretch &s : all) {
        const long long overlap = std::min(s.End, Us(to)) - std::max(s.Begin, Us(from));
        if (overlap <= 0)
            continue;
        away = std::max(away, overlap / 1000.0);
        asleep = std::max(asleep, std::min(overlap, s.Asleep) / 1000.0);
    }
}

std::optional<Clock::time_point> WaitFor(const Beacons &b, const std::string &ev,
                                         Clock::time_point deadline, const Child &child) {
    while (Clock::now() < deadline) {
        if (auto t = b.At(ev))
            return t;
        if (child.Exited())
            return std::nullopt;
        Sleep(2ms);
    }
    return b.At(ev);
}

// CPU milliseconds of the tree and of the program's own process over one idle window.
void IdleCpu(Clock::time_point from, Clock::duration span, pid_t own, double &tree, double &ownMs) {
    Sleep(from - Clock::now());
    const Cpu before = MeasureCpu();
    Sleep(span);
    const Cpu after = MeasureCpu();
    tree = after.Since(before) * 1000;
    ownMs = after.Since(before, own) * 1000;
    if (gDetail)
        after.Print(before);
}

std::optional<RunResult> RunOnce(const Program &p, const Settings &s, int round, Stage &stage,
                                 Beacons &beacons) {
    const bool idle = s.IdleSeconds > 0;
    const auto idleSpan = std::chrono::seconds(s.IdleSeconds);
    // After the login page's load: 3 s to settle, the memory reading, the idle window, then go.
    const auto goAfter = 3500ms + (idle ? idleSpan + 1s : 0s);
    // The game page likewise: 3.5 s to settle, the idle window, then its animation.
    const auto animateAfter = idle ? 3500ms + idleSpan + 500ms : 0ms;
    {
        std::lock_guard<std::mutex> lock(stage.Lock);
        stage.MarkedLink = p.MarkedLink;
        stage.GoAfterMs =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(goAfter).count());
        stage.FpsMs = s.FpsSeconds * 1000L;
        stage.AnimateAfterMs =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(animateAfter).count());
        stage.Round = round;
    }
    beacons.Reset();
    Clock::time_point started;
    std::vector<std::string> env = p.Env;
    const bool watched = !s.WatchLibrary.empty() && p.Watchable;
    if (watched) {
        env.push_back("LD_PRELOAD=" + s.WatchLibrary);
        env.push_back("TARVESSA_LOOP_WATCH=@ROOT@/loop-watch.txt");
    }
    Child child(p.Argv, env, started);
    auto fail = [&](const char *what) -> std::optional<RunResult> {
        std::fprintf(stderr, "bench_compare: %s, round %d: %s%s\n%s\n", p.Name.c_str(), round, what,
                     child.Exited() ? " (the program ended)" : "", child.Output().c_str());
        return std::nullopt;
    };
    RunResult r;
    auto login = WaitFor(beacons, "login", started + kLoadTimeout, child);
    if (!login)
        return fail("the login page never reported its load");
    r.StartMs = bench::Ms(*login - started);
    Sleep(*login + 3s - Clock::now());
    r.Login = MeasureMemory();
    if (idle)
        IdleCpu(*login + 3500ms, idleSpan, child.Pid(), r.LoginCpu, r.LoginOwnCpu);
    auto go = WaitFor(beacons, "go", *login + goAfter + kLoadTimeout, child);
    if (!go)
        return fail("the login page never asked to go");
    if (auto update = beacons.At("update"))
        r.UpdateMs = bench::Ms(*update - started);
    auto game = WaitFor(beacons, "game", *go + kLoadTimeout, child);
    if (!game)
        return fail("the game page never reported its load");
    r.HandOffMs = bench::Ms(*game - *go);
    if (idle)
        IdleCpu(*game + 3500ms, idleSpan, child.Pid(), r.GameCpu, r.GameOwnCpu);
    auto fps =
        WaitFor(beacons, "fps",
                *game + animateAfter + std::chrono::seconds(s.FpsSeconds) + kLoadTimeout, child);
    if (!fps)
        return fail("the game page never reported its frame count");
    r.Fps = beacons.Fps();
    Sleep(1s);
    r.Game = MeasureMemory();
    if (watched) {
        const auto stretches = ReadStretches(child.Root() / "loop-watch.txt");
        LongestIn(stretches, started, *login, r.StartAway, r.StartAsleep);
        LongestIn(stretches, *go, *game, r.HandOffAway, r.HandOffAsleep);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// The report

std::string Range(const std::vector<double> &v, int decimals, const char *unit) {
    return bench::MedianRange(v, decimals, unit);
}

// The ratio of the medians, and the range of the round-by-round ratios.
std::string Ratio(const std::vector<double> &v, const std::vector<double> &base) {
    const double mb = bench::Median(base);
    if (v.empty() || mb <= 0)
        return "-";
    std::vector<double> each;
    for (size_t i = 0; i < v.size() && i < base.size(); ++i)
        if (base[i] > 0)
            each.push_back(v[i] / base[i]);
    std::string out = bench::Fixed(bench::Median(v) / mb, 2) + "×";
    if (each.size() > 1) {
        auto [lo, hi] = std::minmax_element(each.begin(), each.end());
        out += " (" + bench::Fixed(*lo, 2) + "–" + bench::Fixed(*hi, 2) + ")";
    }
    return out;
}

struct Column {
    const char *Title;
    int Decimals;
    const char *Unit;
    double RunResult::*Field = nullptr;
    Memory RunResult::*Part = nullptr;
    double Memory::*MemField = nullptr;
};

std::vector<double> Values(const std::vector<RunResult> &runs, const Column &c) {
    std::vector<double> v;
    for (const RunResult &r : runs)
        v.push_back(c.Field ? r.*c.Field : (r.*c.Part).*c.MemField);
    return v;
}

void PrintTable(const std::vector<Program> &programs,
                const std::map<std::string, std::vector<RunResult>> &results,
                const std::vector<Column> &columns) {
    std::printf("| program |");
    for (const Column &c : columns)
        std::printf(" %s |", c.Title);
    std::printf("\n|---|");
    for (size_t i = 0; i < columns.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const Program &p : programs) {
        auto it = results.find(p.Name);
        if (it == results.end())
            continue;
        std::printf("| %s |", p.Name.c_str());
        for (const Column &c : columns)
            std::printf(" %s |", Range(Values(it->second, c), c.Decimals, c.Unit).c_str());
        std::printf("\n");
    }
}

void PrintRatios(const std::vector<Program> &programs,
                 const std::map<std::string, std::vector<RunResult>> &results,
                 const std::string &base, const std::vector<Column> &columns) {
    auto b = results.find(base);
    if (b == results.end())
        return;
    std::printf("\n| against %s |", base.c_str());
    for (const Column &c : columns)
        std::printf(" %s |", c.Title);
    std::printf("\n|---|");
    for (size_t i = 0; i < columns.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const Program &p : programs) {
        auto it = results.find(p.Name);
        if (it == results.end() || p.Name == base)
            continue;
        std::printf("| %s |", p.Name.c_str());
        for (const Column &c : columns)
            std::printf(" %s |", Ratio(Values(it->second, c), Values(b->second, c)).c_str());
        std::printf("\n");
    }
}

std::string Uptime() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return "load average " + a + ", " + b + ", " + c;
}

std::string FindChromium() {
    for (const char *dir : {"/usr/bin", "/usr/local/bin"})
        for (const char *name : {"chromium", "chromium-browser"}) {
            const std::string path = std::string(dir) + "/" + name;
            if (access(path.c_str(), X_OK) == 0)
                return path;
        }
    return {};
}

std::string SelfDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

} // namespace

int main(int argc, char **argv) {
    Settings s;
    bool chromium = true;
    // Launcher variants for trying engine choices side by side: NAME:VAR=VALUE,VAR=VALUE
    std::vector<std::string> variants;
    // Other builds of the launcher: NAME:BUILD_DIR
    std::vector<std::string> builds;
    bool watch = false;
    bool update = false;
    std::string summary;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            s.Rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--idle" && i + 1 < argc)
            s.IdleSeconds = std::max(0, std::atoi(argv[++i]));
        else if (a == "--fps" && i + 1 < argc)
            s.FpsSeconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--variant" && i + 1 < argc)
            variants.push_back(argv[++i]);
        else if (a == "--build" && i + 1 < argc)
            builds.push_back(argv[++i]);
        else if (a == "--watch")
            watch = true;
        else if (a == "--summary" && i + 1 < argc)
            summary = argv[++i];
        else if (a == "--detail")
            gDetail = true;
        else if (a == "--no-chromium")
            chromium = false;
        else if (a == "--update")
            update = true;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_compare: no DISPLAY; run it through bench/run.sh\n");
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Web processes whose parent has gone are handed here, so they are still counted and
    // still stopped.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    const fs::path dir = SelfDir();
    const std::string devhost = (dir / ".." / "tarvessa-devhost").lexically_normal().string();
    const std::string floor = (dir / "bench_floor").string();
    for (const std::string &p : {devhost, floor})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "bench_compare: '%s' is missing; build it first\n", p.c_str());
            return 1;
        }

    LoopbackServer server;
    Stage stage;
    Beacons beacons;
    server.RouteHandler(
        "login.lanternfall.example", "/tarvessa/login.html", [&stage](const RecordedRequest &) {
            std::lock_guard<std::mutex> lock(stage.Lock);
            const std::string game = GameUrl(stage.Round);
            LoopbackServer::Response resp;
            resp.Body =
                LoginPage(stage.MarkedLink ? "client://loadgame|" + game : game, stage.GoAfterMs);
            return resp;
        });
    server.RouteHandler(kGameHost, "/tarvessa/play", [&stage](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(stage.Lock);
        LoopbackServer::Response resp;
        resp.Body = GamePage(r.QueryParam("n").value_or("0"), stage.FpsMs, stage.AnimateAfterMs);
        return resp;
    });
    server.Route(kGameHost, "/tarvessa/client.js", "application/javascript", ClientScript());
    server.RouteHandler("", "/log", [&beacons](const RecordedRequest &r) {
        beacons.Heard(r);
        LoopbackServer::Response resp;
        resp.ContentType = "text/plain";
        resp.Body = "ok";
        return resp;
    });
    server.Route("", "/favicon.ico", "image/x-icon", "");
    const std::string proxy = server.ProxyUrl();

    std::vector<Program> programs = {
        {"floor", {floor, "--proxy", proxy, kLoginUrl}, false},
        {"launcher", {devhost, "--channel", "83", "--proxy", proxy}, true},
    };
    for (const std::string &v : variants) {
        Program p = programs[1];
        const size_t colon = v.find(':');
        p.Name = v.substr(0, colon);
        std::string list = colon == std::string::npos ? "" : v.substr(colon + 1);
        for (size_t pos = 0; pos < list.size();) {
            size_t comma = list.find(',', pos);
            if (comma == std::string::npos)
                comma = list.size();
            p.Env.push_back(list.substr(pos, comma - pos));
            pos = comma + 1;
        }
        programs.push_back(p);
    }
    for (const std::string &b : builds) {
        Program p = programs[1];
        const size_t colon = b.find(':');
        p.Name = b.substr(0, colon);
        p.Argv[0] =
            (fs::path(colon == std::string::npos ? "" : b.substr(colon + 1)) / "tarvessa-devhost")
                .string();
        if (access(p.Argv[0].c_str(), X_OK) != 0) {
            std::fprintf(stderr, "bench_compare: '%s' is missing\n", p.Argv[0].c_str());
            return 1;
        }
        programs.push_back(p);
    }
    // The channel's update server, over HTTPS with a CA of the run's own that only this
    // development host is told to trust, answering with a newer version's signed description.
    std::unique_ptr<fixtures::TUpdateSigner> signer;
    std::unique_ptr<LoopbackServer> updates;
    if (update) {
        signer = std::make_unique<fixtures::TUpdateSigner>();
        signer->MakeTestCa();
        updates = std::make_unique<LoopbackServer>(LoopbackServer::TlsFiles{
            signer->ServerCertificateFile().string(), signer->ServerKeyFile().string()});
        const std::string description = fixtures::DescriptionText(
            83, "99.0", updates->Url("/setup.exe"), 1, std::string(64, '0'),
            fixtures::UtcTimeIn(std::chrono::hours(24 * 30)));
        updates->Route("", "/ch83.txt", "text/plain", description);
        updates->RouteHandler(
            "", "/ch83.txt.sig",
            [&beacons, sig = signer->Sign(description)](const RecordedRequest &) {
                beacons.Mark("update");
                return LoopbackServer::Response{200, "application/octet-stream", sig, {}};
            });
        Program p = programs[1];
        p.Name = "launcher+update";
        for (const std::string &a : {std::string("--update-url"), updates->Url("/ch83.txt"),
                                     std::string("--update-key"), signer->PublicKeyFile().string(),
                                     std::string("--update-ca"), signer->CaFile().string()})
            p.Argv.push_back(a);
        programs.push_back(p);
    }
    if (watch) {
        s.WatchLibrary = (dir / "libtarvessa_loopwatch.so").string();
        if (access(s.WatchLibrary.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "bench_compare: '%s' is missing; build it first\n",
                         s.WatchLibrary.c_str());
            return 1;
        }
    }
    std::string chromiumNote;
    if (!chromium) {
        chromiumNote = "Chromium left out (--no-chromium).";
    } else if (std::string path = FindChromium(); path.empty()) {
        chromiumNote = "Chromium is not installed (apt-get install chromium), so it is left out.";
    } else {
        std::vector<std::string> chromiumArgv = {path,
                                                 "--app=" + kLoginUrl,
                                                 "--user-data-dir=@HOME@",
                                                 "--proxy-server=" + proxy,
                                                 "--window-size=1536,864",
                                                 "--no-first-run",
                                                 "--no-default-browser-check",
                                                 "--disable-background-networking",
                                                 "--disable-component-update",
                                                 "--disable-sync",
                                                 "--password-store=basic"};
        // Chromium refuses to run as root with its sandbox on.
        if (geteuid() == 0) {
            chromiumArgv.push_back("--no-sandbox");
            chromiumNote = "Chromium runs as root here, so with --no-sandbox (fewer processes "
                           "than it would have with its sandbox).";
        }
        programs.push_back({"chromium", chromiumArgv, false, {}, false});
    }

    std::printf("# Tarvessa launcher against the floor%s\n\n",
                programs.back().Name == "chromium" ? " and Chromium in app mode" : "");
    std::printf("%d rounds after a warm-up, programs taking turns; idle CPU over %d s, frame rate "
                "over %d s; loopback proxy %s\n",
                s.Rounds, s.IdleSeconds, s.FpsSeconds, proxy.c_str());
    std::printf("At the start: %s (%u cores)\n", Uptime().c_str(),
                std::thread::hardware_concurrency());
    if (!chromiumNote.empty())
        std::printf("%s\n", chromiumNote.c_str());
    std::printf("\n");
    std::fflush(stdout);

    // The first start of each program pays for reading its libraries from disk.
    {
        Settings warm = s;
        warm.IdleSeconds = 0;
        warm.FpsSeconds = 1;
        for (const Program &p : programs)
            if (!RunOnce(p, warm, 0, stage, beacons))
                std::fprintf(stderr, "bench_compare: warm-up of %s failed\n", p.Name.c_str());
    }

    std::map<std::string, std::vector<RunResult>> results;
    std::set<std::string> failed;
    for (int round = 1; round <= s.Rounds; ++round) {
        // Each round starts with a different program, so none always runs on the heels of
        // the same one.
        for (size_t k = 0; k < programs.size(); ++k) {
            const Program &p = programs[(k + round - 1) % programs.size()];
            if (failed.count(p.Name))
                continue;
            auto r = RunOnce(p, s, round, stage, beacons);
            if (!r) {
                failed.insert(p.Name);
                continue;
            }
            results[p.Name].push_back(*r);
            std::printf(
                "round %d %-9s start %7.1f ms  PSS %6.1f/%6.1f MB  procs %.0f/%.0f  hand-off "
                "%7.1f ms  %5.1f fps  idle CPU %.1f/%.1f ms (own %.1f/%.1f)\n",
                round, p.Name.c_str(), r->StartMs, r->Login.PssMb, r->Game.PssMb,
                r->Login.Processes, r->Game.Processes, r->HandOffMs, r->Fps, r->LoginCpu,
                r->GameCpu, r->LoginOwnCpu, r->GameOwnCpu);
            if (!s.WatchLibrary.empty() && p.Watchable)
                std::printf("        GUI thread away from its loop at most %.1f ms at start-up "
                            "(asleep %.1f), %.1f ms in the hand-off (asleep %.1f)\n",
                            r->StartAway, r->StartAsleep, r->HandOffAway, r->HandOffAsleep);
            std::fflush(stdout);
        }
    }

    std::vector<Column> login = {
        {"start → login loaded", 0, " ms", &RunResult::StartMs},
        {"PSS", 0, " MB", nullptr, &RunResult::Login, &Memory::PssMb},
        {"RSS", 0, " MB", nullptr, &RunResult::Login, &Memory::RssMb},
        {"processes", 0, "", nullptr, &RunResult::Login, &Memory::Processes},
        {"idle CPU, tree", 1, " ms", &RunResult::LoginCpu},
        {"idle CPU, own process", 1, " ms", &RunResult::LoginOwnCpu},
    };
    std::vector<Column> game = {
        {"hand-off → game loaded", 0, " ms", &RunResult::HandOffMs},
        {"PSS", 0, " MB", nullptr, &RunResult::Game, &Memory::PssMb},
        {"RSS", 0, " MB", nullptr, &RunResult::Game, &Memory::RssMb},
        {"processes", 0, "", nullptr, &RunResult::Game, &Memory::Processes},
        {"frame rate", 1, " fps", &RunResult::Fps},
        {"idle CPU, tree", 1, " ms", &RunResult::GameCpu},
        {"idle CPU, own process", 1, " ms", &RunResult::GameOwnCpu},
    };
    if (update)
        login.push_back({"update answered", 0, " ms", &RunResult::UpdateMs});
    if (watch) {
        login.push_back({"GUI thread away", 0, " ms", &RunResult::StartAway});
        login.push_back({"of it asleep", 0, " ms", &RunResult::StartAsleep});
        game.push_back({"GUI thread away", 0, " ms", &RunResult::HandOffAway});
        game.push_back({"of it asleep", 0, " ms", &RunResult::HandOffAsleep});
    }
    std::printf("\n## Login page (memory 3 s after its load; idle CPU over %d s)\n\n",
                s.IdleSeconds);
    PrintTable(programs, results, login);
    PrintRatios(programs, results, "floor", login);
    if (update)
        PrintRatios(programs, results, "launcher", login);
    std::printf("\n## Game page after the hand-off (memory 1 s after its animation; idle CPU over "
                "%d s from 3.5 s after its load, before the animation)\n\n",
                s.IdleSeconds);
    PrintTable(programs, results, game);
    PrintRatios(programs, results, "floor", game);
    if (results.count("chromium"))
        PrintRatios(programs, results, "chromium", {login[0], login[1], game[1]});
    // The rows of bench/run.sh's one table: each program against the floor.
    if (auto base = results.find("floor"); !summary.empty() && base != results.end()) {
        struct Row {
            std::string Measure;
            const Column &Of;
        };
        const std::vector<Row> rows = {
            {"start → login page loaded", login[0]},
            {"PSS, login page", login[1]},
            {"idle CPU of the tree, login page", login[4]},
            {"hand-off → game page loaded (fresh window for the floor)", game[0]},
            {"PSS, game page", game[1]},
            {"frame rate, game page", game[4]},
            {"idle CPU of the tree, game page", game[5]},
        };
        auto slowest = [](const std::vector<double> &v) {
            const double m = bench::Median(v);
            return m > 0 ? *std::max_element(v.begin(), v.end()) / m : 0.0;
        };
        auto longest = [](const std::vector<double> &v) {
            return bench::Fixed(*std::max_element(v.begin(), v.end()), 0) + " ms";
        };
        // The update check against the same launcher without it.
        auto checking = results.find("launcher+update"), plain = results.find("launcher");
        if (checking != results.end() && plain != results.end()) {
            for (const Row &r : {rows[0], rows[1], rows[2]})
                bench::SummaryRow(
                    summary, r.Measure, "launcher+update",
                    Range(Values(checking->second, r.Of), r.Of.Decimals, r.Of.Unit), "launcher",
                    Range(Values(plain->second, r.Of), r.Of.Decimals, r.Of.Unit),
                    Ratio(Values(checking->second, r.Of), Values(plain->second, r.Of)));
            const Column answered = {"update answered", 0, " ms", &RunResult::UpdateMs};
            const Column loaded = login[0];
            bench::SummaryRow(
                summary, "start → update check answered", "launcher+update",
                Range(Values(checking->second, answered), 0, " ms"), "its login page loaded",
                Range(Values(checking->second, loaded), 0, " ms"),
                Ratio(Values(checking->second, answered), Values(checking->second, loaded)));
        }
        for (const Program &p : programs) {
            auto it = results.find(p.Name);
            if (p.Name == "floor" || p.Name == "chromium" || it == results.end())
                continue;
            for (const Row &r : rows)
                bench::SummaryRow(summary, r.Measure, p.Name,
                                  Range(Values(it->second, r.Of), r.Of.Decimals, r.Of.Unit),
                                  "floor",
                                  Range(Values(base->second, r.Of), r.Of.Decimals, r.Of.Unit),
                                  Ratio(Values(it->second, r.Of), Values(base->second, r.Of)));
            const auto handOff = Values(it->second, game[0]);
            const auto baseHandOff = Values(base->second, game[0]);
            bench::SummaryRow(summary, "slowest hand-off / median hand-off", p.Name,
                              bench::Fixed(slowest(handOff), 2) + "×", "floor",
                              bench::Fixed(slowest(baseHandOff), 2) + "×", "-");
            if (!watch)
                continue;
            for (const auto &[measure, field] :
                 std::vector<std::pair<std::string, double RunResult::*>>{
                     {"GUI thread away from its loop, start-up (longest of all rounds)",
                      &RunResult::StartAway},
                     {"GUI thread away from its loop, hand-off (longest of all rounds)",
                      &RunResult::HandOffAway},
                     {"  of it asleep, hand-off (longest of all rounds)",
                      &RunResult::HandOffAsleep}}) {
                std::vector<double> v, b;
                for (const RunResult &r : it->second)
                    v.push_back(r.*field);
                for (const RunResult &r : base->second)
                    b.push_back(r.*field);
                bench::SummaryRow(summary, measure, p.Name, longest(v), "floor", longest(b), "-");
            }
        }
    }
    std::printf("\nThe floor's hand-off is a direct load in a fresh window with a fresh view; "
                "Chromium's is a link followed in its window.\n");
    std::printf("At the end: %s\n", Uptime().c_str());
    for (const std::string &f : failed)
        std::printf("%s: a run failed; its later rounds were skipped (see the messages above)\n",
                    f.c_str());
    return 0;
}

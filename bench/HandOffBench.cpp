// Hand-off latency: how long the login page's marked navigation takes to become the game page
// in the game window, against the same page loaded straight into a fresh browser window.
//
//   bench_handoff [--rounds N] [--watch] [--summary FILE]
//
// Both run in this one process on the real GTK backend, alternating, with every web request
// sent to a loopback server that plays the operator's login and game hosts. The game address
// carries a new query each run, and every answer is no-store, so no run is served from a cache.
//
//   hand-off: from the launcher seeing the marked address (its before-navigate event) to the
//             game window's first completed document of the game page.
//   direct:   a new form with a browser control, shown and idle on a blank page like the game
//             window is before a hand-off; from the Navigate call to its completed document.
//
// The extra columns split each sample: "nav" runs from the same start to the engine asking
// the browser control about the game page navigation, "req" to the game server receiving the
// page request, "away" is the longest time within the sample that the GUI thread spent
// away from its main loop (bench/MainLoopWatch.h): an engine's synchronous wait shows
// there whole even on a busy machine, and "asleep" the longest part of such a stretch the
// thread spent neither on a CPU nor waiting for one. --watch prints each hand-off's figures
// as it happens; --summary appends the rows of bench/run.sh's one table to FILE.
//
// Each hand-off shows the game view at a size its web process has not drawn yet, as a run's
// first hand-off does: the hidden game window grows and shrinks by a few pixels in turn.

#include "bench/BenchStats.h"
#include "bench/MainLoopWatch.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "launcher/HandOff.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/GtkPeer.h"
#include "tests/loopback/LoopbackServer.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using bench::Clock;

namespace {

constexpr const char *kLoginHost = "login.lanternfall.example";
constexpr const char *kGameHost = "game.lanternfall.example";
const std::string kLoginUrl = "http://login.lanternfall.example/tarvessa/login.html";
constexpr size_t kScriptBytes = 50 * 1024;

std::string GameUrl(int n) {
    return "http://" + std::string(kGameHost) + "/tarvessa/play?n=" + std::to_string(n);
}

// ---------------------------------------------------------------------------------------------
// The pages

std::string LoginPage(const std::string &n) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa</title>
<style>body{margin:0;background:#1b2330;color:#d8e0ea;font:13px sans-serif}
form{padding:40px 60px}input{display:block;margin:6px 0;width:220px}</style></head><body>
<form onsubmit="return false"><input name="user" placeholder="account">
<input name="pass" type="password" placeholder="password"></form>
<a id="go" href="client://loadgame|)" +
           GameUrl(std::atoi(n.c_str())) + R"(">Enter the realm</a>
</body></html>)";
}

std::string GamePage(const std::string &n) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa - realm )" + n +
           R"(</title>
<style>
html,body{margin:0;height:100%;background:#0b0f17;color:#cfd8e3;font:14px sans-serif}
header{height:40px;display:flex;align-items:center;gap:16px;padding:0 16px;background:#151c28}
header b{color:#f3c969}main{display:flex;gap:16px;padding:16px}
.spinner{width:48px;height:48px;border:6px solid #2a3a52;border-top-color:#8fc3ff;
border-radius:50%;animation:spin 1s linear infinite}
@keyframes spin{to{transform:rotate(360deg)}}
.glow{animation:pulse 2s ease-in-out infinite alternate}
@keyframes pulse{from{opacity:.4}to{opacity:1}}
aside ul{list-style:none;margin:0;padding:0}aside li{padding:4px 0;border-bottom:1px solid #223}
canvas{background:#10161f;border:1px solid #2a3a52}
</style></head><body>
<header><b>Tarvessa</b><span class="glow" id="status">connecting to realm )" +
           n + R"(...</span></header>
<main><div class="spinner"></div><canvas id="stage" width="640" height="360"></canvas>
<aside><ul><li>News: the winter festival begins</li><li>Guild wars: round 12</li>
<li>Market: prices reset at dawn</li><li>Server time: 12:00</li></ul></aside></main>
<script src="/tarvessa/client.js?n=)" +
           n + R"("></script></body></html>)";
}

// A client bundle of about kScriptBytes: a tile table and the code that draws part of it.
std::string ClientScript() {
    std::string head = "// Tarvessa client bundle\n(function () {\n'use strict';\nvar TILES = [";
    std::string tail = R"(0];
var stage = document.getElementById('stage');
var g = stage.getContext('2d');
for (var i = 0; i + 3 < 4096 && i + 3 < TILES.length; i += 4) {
  g.fillStyle = 'rgb(' + TILES[i] + ',' + TILES[i + 1] + ',' + TILES[i + 2] + ')';
  g.fillRect((i / 4) % 40 * 16, Math.floor(i / 160) * 16, 15, 15);
}
document.getElementById('status').textContent = 'realm ready';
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
// The GUI loop

// Runs the loop until pred holds or the time is up. A ticker keeps a blocking iteration from
// sleeping past the deadline; events themselves are dispatched as soon as they arrive.
bool PumpUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    const guint tick = g_timeout_add(
        10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool ok = false;
    while (!(ok = pred()) && Clock::now() < end)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return ok;
}

void PumpFor(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

// Lets layout, painting and the engine's own after-load work finish before a run starts.
constexpr auto kSettle = 400ms;
constexpr auto kRunTimeout = 20s;

// One timed run: start and end as seen by the GUI thread.
struct Probe {
    bool Armed = false;
    std::string Expect; // the game address whose completed document ends the run
    std::optional<Clock::time_point> Start, Policy, End;
};

// When the game server received each run's page request, by run number.
class RequestTimes {
public:
    void Record(int n) {
        std::lock_guard<std::mutex> lock(FLock);
        FTimes.emplace(n, Clock::now());
    }
    std::optional<Clock::time_point> Of(int n) const {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FTimes.find(n);
        if (it == FTimes.end())
            return std::nullopt;
        return it->second;
    }

private:
    mutable std::mutex FLock;
    std::map<int, Clock::time_point> FTimes;
};

struct Sample {
    double Total = 0;
    double Policy = 0;
    double Request = 0;
    double Blocked = 0; // the longest stretch away from the main loop
    double Asleep = 0;  // the longest time asleep within one such stretch
};

class Bench {
public:
    bool Start() {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        // As start-up does it: the launcher first, then the hidden game window the launcher
        // hands over to through the global.
        Application->CreateForm(Form1, 83);
        Application->CreateForm(Form2);
        WrapLauncher();
        WrapGameWindow();
        if (!PumpUntil([&] { return FLauncherDone.rfind(kLoginUrl, 0) == 0; }, kRunTimeout)) {
            std::fprintf(stderr, "bench_handoff: the login page never completed\n");
            return false;
        }
        PumpFor(kSettle);
        return true;
    }

    std::optional<Sample> HandOff(int n) {
        // Back to where a player stands before pressing play: the game window hidden on its
        // blank page, the launcher showing a freshly loaded login page.
        GameStarted = false;
        if (!ResetGameWindow())
            return Fail("the game window did not go back to its blank page");
        // A run's first hand-off shows the game view at a size its web process has never
        // drawn (the game window was never shown before). Each hand-off here does the same:
        // the hidden window grows and shrinks by a few pixels in turn.
        FGrow = !FGrow;
        const int step = FGrow ? 16 : -16;
        Form2->SetBounds(Form2->Left(), Form2->Top(), Form2->Width() + step,
                         Form2->Height() + step);
        // The window's own chrome is painted ahead while it is hidden, as at start-up.
        GtkPaintHiddenWindowsWhenIdle();
        Form1->Show();
        const std::string login = kLoginUrl + "?n=" + std::to_string(n);
        FLauncherDone.clear();
        Form1->WebBrowser1->Navigate(login);
        if (!PumpUntil([&] { return FLauncherDone == login; }, kRunTimeout))
            return Fail("the login page did not load");
        PumpFor(kSettle);

        FHandOff = Probe{true, GameUrl(n), std::nullopt, std::nullopt, std::nullopt};
        Watch.Reset();
        Form1->WebBrowser1->ExecScript("document.getElementById('go').click()");
        const bool done = PumpUntil([&] { return FHandOff.End.has_value(); }, kRunTimeout);
        FHandOff.Armed = false;
        if (!FHandOff.Start)
            return Fail("the launcher never saw the marked address");
        if (!done)
            return Fail("the game page never completed in the game window");
        return Measured(n, FHandOff);
    }

    std::optional<Sample> Direct(int n) {
        // The last hand-off's game page would go on animating behind this run.
        if (!ResetGameWindow())
            return Fail("the game window did not go back to its blank page");
        // A fresh window the size of the game window, with a browser the size of the game
        // window's, shown and settled on a blank page: the game window's state at hand-off.
        auto *window = new TForm(nullptr);
        window->SetCaption("Tarvessa direct");
        window->SetBounds(Form2->Left(), Form2->Top(), Form2->Width(), Form2->Height());
        auto *browser = new TWebBrowser(window);
        browser->SetBounds(0, 0, Form2->WebBrowser1->Width(), Form2->WebBrowser1->Height());
        browser->SetParent(window);
        Probe probe;
        std::string done;
        browser->OnBeforeNavigate2 = [&](TObject *, const TWebFrame &, TWebRequest &r, bool &) {
            if (probe.Armed && !probe.Policy && r.Url == probe.Expect)
                probe.Policy = Clock::now();
        };
        browser->OnDocumentComplete = [&](TObject *, const TWebFrame &frame,
                                          const std::string &url) {
            if (!frame.IsTop)
                return;
            done = url;
            if (probe.Armed && !probe.End && url == probe.Expect)
                probe.End = Clock::now();
        };
        window->Show();
        browser->Navigate("about:blank");
        std::optional<Sample> result;
        if (!PumpUntil([&] { return done == "about:blank"; }, kRunTimeout)) {
            result = Fail("a fresh window did not load its blank page");
        } else {
            PumpFor(kSettle);
            probe = Probe{true, GameUrl(n), Clock::now(), std::nullopt, std::nullopt};
            Watch.Reset();
            browser->Navigate(probe.Expect);
            if (PumpUntil([&] { return probe.End.has_value(); }, kRunTimeout))
                result = Measured(n, probe);
            else
                result = Fail("the game page never completed in the fresh window");
        }
        browser->OnBeforeNavigate2 = nullptr;
        browser->OnDocumentComplete = nullptr;
        delete window;
        PumpFor(50ms);
        return result;
    }

private:
    // The game window as start-up leaves it: hidden, on a blank page it does not show.
    bool ResetGameWindow() {
        Form2->Hide();
        FGameDone.clear();
        Form2->WebBrowser1->Navigate("about:blank");
        if (!PumpUntil([&] { return FGameDone == "about:blank"; }, kRunTimeout))
            return false;
        Form2->WebBrowser1->SetBrowserVisible(false);
        return true;
    }

    void WrapLauncher() {
        TWebBrowser *b = Form1->WebBrowser1;
        auto before = b->OnBeforeNavigate2;
        b->OnBeforeNavigate2 = [this, before](TObject *s, const TWebFrame &f, TWebRequest &r,
                                              bool &cancel) {
            if (FHandOff.Armed && !FHandOff.Start &&
                r.Url.find(kLoadGameMarker) != std::string::npos)
                FHandOff.Start = Clock::now();
            if (before)
                before(s, f, r, cancel);
        };
        auto complete = b->OnDocumentComplete;
        b->OnDocumentComplete = [this, complete](TObject *s, const TWebFrame &f,
                                                 const std::string &url) {
            if (f.IsTop)
                FLauncherDone = url;
            if (complete)
                complete(s, f, url);
        };
    }

    void WrapGameWindow() {
        TWebBrowser *b = Form2->WebBrowser1;
        auto before = b->OnBeforeNavigate2;
        b->OnBeforeNavigate2 = [this, before](TObject *s, const TWebFrame &f, TWebRequest &r,
                                              bool &cancel) {
            if (FHandOff.Armed && FHandOff.Start && !FHandOff.Policy && r.Url == FHandOff.Expect)
                FHandOff.Policy = Clock::now();
            if (before)
                before(s, f, r, cancel);
        };
        auto complete = b->OnDocumentComplete;
        b->OnDocumentComplete = [this, complete](TObject *s, const TWebFrame &f,
                                                 const std::string &url) {
            if (f.IsTop) {
                FGameDone = url;
                if (FHandOff.Armed && FHandOff.Start && !FHandOff.End && url == FHandOff.Expect)
                    FHandOff.End = Clock::now();
            }
            if (complete)
                complete(s, f, url);
        };
    }

    std::optional<Sample> Measured(int n, const Probe &p) {
        Sample s;
        s.Blocked = Watch.LongestMs();
        s.Asleep = Watch.LongestAsleepMs();
        s.Total = bench::Ms(*p.End - *p.Start);
        if (p.Policy)
            s.Policy = bench::Ms(*p.Policy - *p.Start);
        if (auto req = Requests.Of(n))
            s.Request = bench::Ms(*req - *p.Start);
        return s;
    }

    std::optional<Sample> Fail(const char *what) {
        std::fprintf(stderr, "bench_handoff: %s\n", what);
        return std::nullopt;
    }

    Probe FHandOff;
    bench::MainLoopWatch Watch;
    bool FGrow = false;
    std::string FLauncherDone;
    std::string FGameDone;

public:
    RequestTimes Requests;
};

void Serve(LoopbackServer &server, RequestTimes &times) {
    server.RouteHandler(kLoginHost, "/tarvessa/login.html", [](const RecordedRequest &r) {
        LoopbackServer::Response resp;
        resp.Body = LoginPage(r.QueryParam("n").value_or("0"));
        return resp;
    });
    server.RouteHandler(kGameHost, "/tarvessa/play", [&times](const RecordedRequest &r) {
        const std::string n = r.QueryParam("n").value_or("0");
        times.Record(std::atoi(n.c_str()));
        LoopbackServer::Response resp;
        resp.Body = GamePage(n);
        return resp;
    });
    server.Route(kGameHost, "/tarvessa/client.js", "application/javascript", ClientScript());
    server.Route("", "/favicon.ico", "image/x-icon", "");
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 7;
    bool watch = false;
    std::string summary;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--watch") == 0)
            watch = true;
        else if (std::strcmp(argv[i], "--summary") == 0 && i + 1 < argc)
            summary = argv[++i];
    }

    LoopbackServer server;
    TGtkBackendOptions options;
    options.ProfileName = "tarvessa-bench";
    options.Proxy = server.ProxyUrl();
    if (!InstallGtkBackend(options)) {
        std::fprintf(stderr, "bench_handoff: cannot open a display\n");
        return 1;
    }
    TApplication app;
    Bench bench;
    Serve(server, bench.Requests);
    if (!bench.Start())
        return 1;

    std::printf("bench_handoff: game page %zu bytes of HTML with a CSS animation and a %zu-byte "
                "script, no-store, via loopback proxy %s\n",
                GamePage("1").size(), ClientScript().size(), server.ProxyUrl().c_str());
    std::printf("%d rounds of (direct, hand-off), after one warm-up round of each\n\n", rounds);
    std::fflush(stdout);

    int n = 0;
    // The first load of each kind pays for starting web processes and filling code caches.
    if (!bench.Direct(++n) || !bench.HandOff(++n))
        return 1;

    bench::Series direct{"direct ms", {}}, handoff{"hand-off ms", {}};
    bench::Series directNav{"direct nav", {}}, handoffNav{"hand-off nav", {}};
    bench::Series directReq{"direct req", {}}, handoffReq{"hand-off req", {}};
    bench::Series directBlocked{"direct away", {}}, handoffBlocked{"h-off away", {}};
    bench::Series directAsleep{"direct asleep", {}}, handoffAsleep{"h-off asleep", {}};
    for (int round = 0; round < rounds; ++round) {
        auto d = bench.Direct(++n);
        auto h = bench.HandOff(++n);
        if (!d || !h)
            return 1;
        if (watch) {
            std::printf("round %d: hand-off %.1f ms, GUI thread away from its loop at most "
                        "%.1f ms, asleep at most %.1f ms (direct %.1f ms, %.1f ms, %.1f ms)\n",
                        round + 1, h->Total, h->Blocked, h->Asleep, d->Total, d->Blocked,
                        d->Asleep);
            std::fflush(stdout);
        }
        direct.Samples.push_back(d->Total);
        handoff.Samples.push_back(h->Total);
        directNav.Samples.push_back(d->Policy);
        handoffNav.Samples.push_back(h->Policy);
        directReq.Samples.push_back(d->Request);
        handoffReq.Samples.push_back(h->Request);
        directBlocked.Samples.push_back(d->Blocked);
        handoffBlocked.Samples.push_back(h->Blocked);
        directAsleep.Samples.push_back(d->Asleep);
        handoffAsleep.Samples.push_back(h->Asleep);
    }
    if (watch)
        std::printf("\n");

    bench::PrintTable({direct, handoff, directNav, handoffNav, directReq, handoffReq, directBlocked,
                       handoffBlocked, directAsleep, handoffAsleep});
    const double md = bench::Median(direct.Samples), mh = bench::Median(handoff.Samples);
    const double slowest = *std::max_element(handoff.Samples.begin(), handoff.Samples.end());
    const double blocked =
        *std::max_element(handoffBlocked.Samples.begin(), handoffBlocked.Samples.end());
    const double asleep =
        *std::max_element(handoffAsleep.Samples.begin(), handoffAsleep.Samples.end());
    std::printf("\nRESULT handoff: median direct %s ms, median hand-off %s ms, "
                "ratio hand-off/direct %s; slowest hand-off %s ms, %s× the median; "
                "GUI thread away from its loop at most %s ms in a hand-off, of it asleep at most "
                "%s ms\n",
                bench::Fixed(md).c_str(), bench::Fixed(mh).c_str(),
                bench::Fixed(md > 0 ? mh / md : 0.0, 2).c_str(), bench::Fixed(slowest).c_str(),
                bench::Fixed(mh > 0 ? slowest / mh : 0.0, 2).c_str(), bench::Fixed(blocked).c_str(),
                bench::Fixed(asleep).c_str());
    std::fflush(stdout);
    // The rows of bench/run.sh's one table.
    std::vector<double> each;
    for (size_t i = 0; i < handoff.Samples.size(); ++i)
        if (direct.Samples[i] > 0)
            each.push_back(handoff.Samples[i] / direct.Samples[i]);
    const auto [lo, hi] = std::minmax_element(each.begin(), each.end());
    bench::SummaryRow(summary, "hand-off in one process, game view shown at a new size", "launcher",
                      bench::MedianRange(handoff.Samples, 0, " ms"),
                      "direct load, window settled on a blank page",
                      bench::MedianRange(direct.Samples, 0, " ms"),
                      bench::Fixed(md > 0 ? mh / md : 0.0, 2) + "× (" + bench::Fixed(*lo, 2) + "–" +
                          bench::Fixed(*hi, 2) + ")");
    bench::SummaryRow(
        summary, "  GUI thread away from its loop (longest of all rounds)", "launcher",
        bench::Fixed(blocked, 0) + " ms, asleep " + bench::Fixed(asleep, 0) + " ms", "direct load",
        bench::Fixed(*std::max_element(directBlocked.Samples.begin(), directBlocked.Samples.end()),
                     0) +
            " ms",
        "-");
    return 0;
}

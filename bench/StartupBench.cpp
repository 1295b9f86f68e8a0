// Start-up time: from starting the launcher process to its login page having loaded, against a
// bare window with a web view loading the same page.
//
//   bench_startup [--runs N] [DEVHOST]
//
// DEVHOST defaults to ../tarvessa-devhost next to this program. Each run starts a child with
// a fresh home and XDG folders and its web traffic sent to a loopback server; the clock runs
// from just before fork() to the server receiving the beacon the login page sends from its
// load event. The baseline is this same program started as
//
//   bench_startup --bare-window URL PROXY
//
// which only opens a GtkWindow holding a WebKitWebView, set up like the launcher's engine
// (same proxy, web-content sandbox on), and loads URL. Runs alternate, baseline first.
//
// The "request" columns split each sample: from the same start to the server receiving the
// login page request.

#include "bench/BenchStats.h"
#include "tests/fixtures/LoopbackServer.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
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
constexpr auto kRunTimeout = 60s;

// The login page: a small styled form whose load event reports back.
std::string LoginPage() {
    return R"(<!doctype html><html><head><meta charset="utf-8"><title>Tarvessa</title>
<style>body{margin:0;background:#1b2330;color:#d8e0ea;font:13px sans-serif}
form{padding:40px 60px}input{display:block;margin:6px 0;width:220px}
.note{animation:fade 1.5s ease-in-out infinite alternate}@keyframes fade{from{opacity:.5}}
</style></head><body>
<form onsubmit="return false"><input name="user" placeholder="account">
<input name="pass" type="password" placeholder="password"><button>Log in</button></form>
<p class="note">Realm 3 opens at dawn.</p>
<script>window.addEventListener('load', function () { new Image().src = '/log?loaded=1'; });
</script></body></html>)";
}

// ---------------------------------------------------------------------------------------------
// The baseline program

int BareWindow(const char *url, const char *proxy) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bench_startup: cannot open a display\n");
        return 1;
    }
    WebKitWebContext *context = webkit_web_context_get_default();
    WebKitWebsiteDataManager *data = webkit_web_context_get_website_data_manager(context);
    WebKitNetworkProxySettings *ps = webkit_network_proxy_settings_new(proxy, nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           ps);
    webkit_network_proxy_settings_free(ps);
    webkit_web_context_set_sandbox_enabled(context, TRUE);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 681, 366);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget *view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    gtk_main();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Children

std::string SelfPath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string Tail(const fs::path &file, size_t bytes = 2000) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return s.size() > bytes ? s.substr(s.size() - bytes) : s;
}

// A child process with a home of its own, in its own process group so that stopping it also
// stops the web processes it started.
class Child {
public:
    Child(std::vector<std::string> argv, Clock::time_point &started) {
        char tmpl[] = "/tmp/tarvessa-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        FRoot = tmpl;
        for (const char *d : {"home", "config", "cache", "data", "runtime"})
            fs::create_directories(FRoot / d);
        ::chmod((FRoot / "runtime").c_str(), 0700);
        FLog = FRoot / "output.log";

        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        // The environment is built before fork(): the server thread may hold the allocator's
        // lock at that moment, so the child only calls what is safe after a fork.
        std::vector<std::string> env = {
            "HOME=" + (FRoot / "home").string(),
            "XDG_CONFIG_HOME=" + (FRoot / "config").string(),
            "XDG_CACHE_HOME=" + (FRoot / "cache").string(),
            "XDG_DATA_HOME=" + (FRoot / "data").string(),
            "XDG_RUNTIME_DIR=" + (FRoot / "runtime").string(),
        };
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
        static constexpr char kExecFailed[] = "bench_startup: exec failed\n";
        std::fflush(nullptr);

        started = Clock::now();
        FPid = fork();
        if (FPid == 0) {
            setpgid(0, 0);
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
        setpgid(FPid, FPid);
    }

    ~Child() {
        Stop();
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }

    bool Exited() {
        if (FDone)
            return true;
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid)
            FDone = true;
        return FDone;
    }

    void Stop() {
        if (FPid <= 0)
            return;
        if (!Exited())
            kill(-FPid, SIGTERM);
        const auto end = Clock::now() + 5s;
        while (!Exited() && Clock::now() < end)
            std::this_thread::sleep_for(10ms);
        // Whatever is left of the group (web processes outliving their parent) goes too.
        kill(-FPid, SIGKILL);
        if (!FDone) {
            waitpid(FPid, nullptr, 0);
            FDone = true;
        }
        FPid = -1;
    }

    std::string Output() const { return Tail(FLog); }

private:
    fs::path FRoot;
    fs::path FLog;
    pid_t FPid = -1;
    bool FDone = false;
};

// Server-side arrival times of the current run's login page and beacon.
class Arrivals {
public:
    void Reset() {
        std::lock_guard<std::mutex> lock(FLock);
        FPage.reset();
        FLoaded.reset();
    }
    void Page() {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FPage)
            FPage = Clock::now();
    }
    void Loaded() {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FLoaded)
            FLoaded = Clock::now();
    }
    std::optional<Clock::time_point> PageTime() const {
        std::lock_guard<std::mutex> lock(FLock);
        return FPage;
    }
    std::optional<Clock::time_point> LoadedTime() const {
        std::lock_guard<std::mutex> lock(FLock);
        return FLoaded;
    }

private:
    mutable std::mutex FLock;
    std::optional<Clock::time_point> FPage, FLoaded;
};

struct Sample {
    double Total = 0;
    double Request = 0;
};

std::optional<Sample> Measure(const char *label, std::vector<std::string> argv,
                              Arrivals &arrivals) {
    arrivals.Reset();
    Clock::time_point started;
    Child child(std::move(argv), started);
    const auto end = started + kRunTimeout;
    while (!arrivals.LoadedTime() && !child.Exited() && Clock::now() < end)
        std::this_thread::sleep_for(2ms);
    auto loaded = arrivals.LoadedTime();
    if (!loaded) {
        std::fprintf(stderr, "bench_startup: %s: the login page never reported its load%s\n%s\n",
                     label, child.Exited() ? " (the process ended)" : "", child.Output().c_str());
        return std::nullopt;
    }
    Sample s;
    s.Total = bench::Ms(*loaded - started);
    if (auto page = arrivals.PageTime())
        s.Request = bench::Ms(*page - started);
    return s;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argv[2], argv[3]);

    int runs = 5;
    std::string devhost;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            devhost = argv[i];
    }
    const std::string self = SelfPath();
    if (devhost.empty())
        devhost = (fs::path(self).parent_path() / ".." / "tarvessa-devhost").lexically_normal();
    if (self.empty() || access(devhost.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_startup: no development host at '%s'\n", devhost.c_str());
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup: no DISPLAY; run under xvfb-run (see bench/run.sh)\n");
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);

    LoopbackServer server;
    Arrivals arrivals;
    server.RouteHandler("login.lanternfall.example", "/tarvessa/login.html",
                        [&arrivals](const RecordedRequest &) {
                            arrivals.Page();
                            LoopbackServer::Response resp;
                            resp.Body = LoginPage();
                            return resp;
                        });
    server.RouteHandler("", "/log", [&arrivals](const RecordedRequest &r) {
        if (r.QueryParam("loaded") == "1")
            arrivals.Loaded();
        LoopbackServer::Response resp;
        resp.ContentType = "text/plain";
        resp.Body = "ok";
        return resp;
    });
    server.Route("", "/favicon.ico", "image/x-icon", "");

    const std::string proxy = server.ProxyUrl();
    const std::vector<std::string> bare = {self, "--bare-window", kLoginUrl, proxy};
    const std::vector<std::string> launcher = {devhost, "--channel", "83", "--proxy", proxy};

    std::printf("bench_startup: %s against a bare GtkWindow+WebKitWebView, via loopback proxy %s\n",
                devhost.c_str(), proxy.c_str());
    std::printf("%d runs of each, alternating, after one warm-up run of each\n\n", runs);
    std::fflush(stdout);

    // The first start of each pays for reading the libraries from disk.
    if (!Measure("bare window", bare, arrivals) || !Measure("launcher", launcher, arrivals))
        return 1;

    bench::Series bareTotal{"bare ms", {}}, launcherTotal{"launcher ms", {}};
    bench::Series bareReq{"bare req", {}}, launcherReq{"launcher req", {}};
    for (int i = 0; i < runs; ++i) {
        auto b = Measure("bare window", bare, arrivals);
        auto l = Measure("launcher", launcher, arrivals);
        if (!b || !l)
            return 1;
        bareTotal.Samples.push_back(b->Total);
        launcherTotal.Samples.push_back(l->Total);
        bareReq.Samples.push_back(b->Request);
        launcherReq.Samples.push_back(l->Request);
    }

    bench::PrintTable({bareTotal, launcherTotal, bareReq, launcherReq});
    const double mb = bench::Median(bareTotal.Samples), ml = bench::Median(launcherTotal.Samples);
    std::printf("\nRESULT startup: median bare window %s ms, median launcher %s ms, "
                "ratio launcher/bare %s\n",
                bench::Fixed(mb).c_str(), bench::Fixed(ml).c_str(),
                bench::Fixed(mb > 0 ? ml / mb : 0.0, 2).c_str());
    std::fflush(stdout);
    return 0;
}

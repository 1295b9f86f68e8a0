// The cache walk, twice:
//  * over 10,000 entries of a store in memory (one in ten a cookie), against a bare
//    enumeration of the same store: what the walk's buffer handling and deletions add;
//  * over the web engine's own store, filled with a few hundred cacheable pictures from a
//    loopback server (through its proxy, spread over 30 sites), against the engine's own
//    call that clears every kind of cache at once. The walk is timed twice: as the dialog
//    runs it, where typing the word has let the store look through its entries ahead
//    (PrepareEnumeration, then a pause for the click), and cold, with nothing done ahead.
// Rounds alternate; the ratios are medians over medians. Nothing is asserted about time.

#include "bench/BenchStats.h"
#include "cleaner/CacheRules.h"
#include "controls/WebBrowser.h"
#include "platform/Forms.h"
#include "platform/UrlCache.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/WebKitProfile.h"
#include "tests/fixtures/FakeUrlCache.h"
#include "tests/loopback/LoopbackServer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;

constexpr int kFakeEntries = 10000;
constexpr int kSites = 30;
constexpr int kPicturesPerSite = 10;

FakeUrlCache MakeFakeStore() {
    FakeUrlCache store;
    for (int i = 0; i < kFakeEntries; ++i) {
        FakeUrlCache::Entry e;
        e.Url = "http://site" + std::to_string(i % 97) + ".example/res/" + std::to_string(i);
        e.Type = i % 10 == 0 ? (COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY) : NORMAL_CACHE_ENTRY;
        store.Entries.push_back(e);
    }
    store.Deleted.reserve(kFakeEntries);
    store.BufferSizes.reserve(kFakeEntries + 1);
    return store;
}

// The least any clean has to do: every entry once with a buffer that always fits, and every
// entry but the cookies deleted.
void EnumerateAndDelete(IUrlCache &cache) {
    std::vector<unsigned char> buffer(kCacheEntryBufferSize);
    auto *entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.data());
    DWORD size = DWORD(buffer.size());
    HANDLE h = cache.FindFirstUrlCacheEntryA(nullptr, entry, &size);
    if (!h)
        return;
    do {
        if (!(entry->CacheEntryType & COOKIE_CACHE_ENTRY))
            cache.DeleteUrlCacheEntry(entry->lpszSourceUrlName);
        size = DWORD(buffer.size());
    } while (cache.FindNextUrlCacheEntryA(h, entry, &size));
    cache.FindCloseUrlCache(h);
}

int CountEntries(const char *prefix) {
    IUrlCache &cache = UrlCache();
    std::vector<unsigned char> buffer(kCacheEntryBufferSize);
    auto *entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA *>(buffer.data());
    DWORD size = DWORD(buffer.size());
    HANDLE h = cache.FindFirstUrlCacheEntryA(prefix, entry, &size);
    if (!h)
        return 0;
    int n = 0;
    do {
        ++n;
        size = DWORD(buffer.size());
    } while (cache.FindNextUrlCacheEntryA(h, entry, &size));
    cache.FindCloseUrlCache(h);
    return n;
}

void Pump(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(2000);
}

bool WaitFor(const std::function<bool()> &pred, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (pred())
            return true;
        Pump(50);
    }
    return pred();
}

// The engine's own bulk removal of every kind of cache, for the baseline.
void ClearAllCaches() {
    WebKitWebsiteDataManager *mgr = webkit_web_context_get_website_data_manager(SharedWebContext());
    bool done = false;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const auto types = WebKitWebsiteDataTypes(
        WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE |
        WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE | WEBKIT_WEBSITE_DATA_DOM_CACHE |
        WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS);
    G_GNUC_END_IGNORE_DEPRECATIONS
    webkit_website_data_manager_clear(
        mgr, types, 0, nullptr,
        +[](GObject *o, GAsyncResult *r, gpointer d) {
            webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(o), r, nullptr);
            *static_cast<bool *>(d) = true;
        },
        &done);
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 5;
    // --summary FILE appends the row of bench/run.sh's one table to FILE.
    std::string summary;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--summary") == 0 && i + 1 < argc)
            summary = argv[++i];

    // ---- The walk over a store in memory: each sample is ten cleans of fresh stores.
    constexpr int kRepeats = 10;
    bench::Series walk{"walk", {}}, bare{"minimal loop", {}};
    for (int r = 0; r < rounds * 4; ++r) {
        std::vector<FakeUrlCache> a(kRepeats), b(kRepeats);
        for (int i = 0; i < kRepeats; ++i) {
            a[i] = MakeFakeStore();
            b[i] = MakeFakeStore();
        }
        auto t0 = Clock::now();
        for (auto &store : a)
            EnumerateAndDelete(store);
        auto t1 = Clock::now();
        for (auto &store : b)
            WalkUrlCache(store);
        auto t2 = Clock::now();
        bare.Samples.push_back(bench::Ms(t1 - t0));
        walk.Samples.push_back(bench::Ms(t2 - t1));
        if (b[0].Deleted != a[0].Deleted) {
            std::fprintf(stderr, "the walk deleted other entries than the minimal loop\n");
            return 1;
        }
    }
    std::printf("Ten cleans of %d entries in memory (ms)\n", kFakeEntries);
    bench::PrintTable({bare, walk});

    // ---- The walk over the engine's store.
    LoopbackServer server;
    server.RouteHandler("", "/pic.gif", [](const RecordedRequest &) {
        static const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                     "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01"
                                     "\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                     43);
        return LoopbackServer::Response{200, "image/gif", gif, {{"Cache-Control", "max-age=3600"}}};
    });
    server.RouteHandler("", "/page", [](const RecordedRequest &req) {
        const std::string round = req.QueryParam("r").value_or("0");
        std::string html =
            "<html><body><script>var left=" + std::to_string(kSites * kPicturesPerSite) +
            ";function one(){if(--left==0)fetch('http://bench.example/done?r=" + round +
            "');}</script>";
        for (int s = 0; s < kSites; ++s)
            for (int p = 0; p < kPicturesPerSite; ++p)
                html += "<img onload=one() onerror=one() src=\"http://site" + std::to_string(s) +
                        ".example/pic.gif?p=" + std::to_string(p) + "&r=" + round + "\">";
        return LoopbackServer::Response{
            200, "text/html; charset=utf-8", html + "</body></html>", {}};
    });
    server.Route("", "/done", "text/plain", "ok");

    TGtkBackendOptions options;
    options.Proxy = server.ProxyUrl();
    if (!InstallGtkBackend(options)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    TApplication app;
    TForm *form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(0, 0, 800, 600);
    auto *browser = new TWebBrowser(form);
    browser->SetBounds(0, 0, 800, 600);
    browser->SetParent(form);
    form->Show();

    // Loads the page with all its pictures and waits until the engine has them on disk.
    auto fill = [&](int round) {
        browser->Navigate("http://bench.example/page?r=" + std::to_string(round));
        const std::string done = "/done?r=" + std::to_string(round);
        if (!server.WaitForPath(done, std::chrono::seconds(60),
                                LoopbackServer::Pump::DefaultContext))
            return false;
        // The engine writes its disk cache a moment after the loads: wait until every site
        // is there and the count has stayed put for a while.
        int last = -1, stable = 0;
        return WaitFor(
            [&] {
                const int n = CountEntries("disk-cache:");
                stable = n == last ? stable + 1 : 0;
                last = n;
                return n >= kSites && stable >= 5;
            },
            30000);
    };

    bench::Series engineWalk{"walk", {}}, coldWalk{"cold walk", {}},
        engineClear{"engine clear", {}};
    std::vector<double> entriesSeen;
    for (int r = 0; r < rounds * 3 + 3; ++r) {
        if (!fill(r)) {
            std::fprintf(stderr, "round %d: the engine never cached the pictures\n", r);
            return 1;
        }
        const int kind = r % 3; // 0: the dialog's walk, 1: the engine's clear, 2: a cold walk
        if (kind == 2)
            entriesSeen.push_back(CountEntries(nullptr));
        if (kind == 0) {
            // The word typed, then the moment it takes to reach the button.
            UrlCache().PrepareEnumeration();
            Pump(300);
        }
        auto t0 = Clock::now();
        if (kind == 1)
            ClearAllCaches();
        else
            WalkUrlCache(UrlCache());
        auto t1 = Clock::now();
        if (const int left = CountEntries("disk-cache:"))
            std::fprintf(stderr, "round %d: %d disk cache entries left\n", r, left);
        if (r < 3)
            continue; // one warm-up of each
        bench::Series *series[] = {&engineWalk, &engineClear, &coldWalk};
        series[kind]->Samples.push_back(bench::Ms(t1 - t0));
    }
    std::printf("\nClean of the engine's store after %d cached pictures on %d sites (ms); "
                "%.0f entries per walk\n",
                kSites * kPicturesPerSite, kSites, bench::Median(entriesSeen));
    bench::PrintTable({engineClear, engineWalk, coldWalk});

    std::printf("\nRESULT cache walk in memory (10 x %d entries): median minimal loop %s ms, "
                "median walk %s ms, "
                "ratio %s\n",
                kFakeEntries, bench::Fixed(bench::Median(bare.Samples), 2).c_str(),
                bench::Fixed(bench::Median(walk.Samples), 2).c_str(),
                bench::Fixed(bench::Median(walk.Samples) / bench::Median(bare.Samples), 2).c_str());
    // The line bench/run.sh adds to its table: median (min-max) and the ratio of medians.
    auto range = [](const std::vector<double> &v) {
        return bench::Fixed(bench::Median(v)) + " (" +
               bench::Fixed(*std::min_element(v.begin(), v.end())) + "–" +
               bench::Fixed(*std::max_element(v.begin(), v.end())) + ")";
    };
    std::printf(
        "\n| cache cleaner, %d pictures on %d sites, %d rounds | engine's clear ms | walk ms "
        "| walk / clear | cold walk ms | cold walk / clear |\n|---|---|---|---|---|---|\n"
        "| launcher | %s | %s | %s | %s | %s |\n",
        kSites * kPicturesPerSite, kSites, int(engineWalk.Samples.size()),
        range(engineClear.Samples).c_str(), range(engineWalk.Samples).c_str(),
        bench::Fixed(bench::Median(engineWalk.Samples) / bench::Median(engineClear.Samples), 2)
            .c_str(),
        range(coldWalk.Samples).c_str(),
        bench::Fixed(bench::Median(coldWalk.Samples) / bench::Median(engineClear.Samples), 2)
            .c_str());
    // Median ratio, and round by round (each walk against the clear of its round).
    auto ratioOf = [&](const bench::Series &series) {
        std::vector<double> each;
        for (size_t i = 0; i < series.Samples.size() && i < engineClear.Samples.size(); ++i)
            if (engineClear.Samples[i] > 0)
                each.push_back(series.Samples[i] / engineClear.Samples[i]);
        std::string ratio =
            bench::Fixed(bench::Median(series.Samples) / bench::Median(engineClear.Samples), 2) +
            "×";
        if (!each.empty())
            ratio += " (" + bench::Fixed(*std::min_element(each.begin(), each.end()), 2) + "–" +
                     bench::Fixed(*std::max_element(each.begin(), each.end()), 2) + ")";
        return ratio;
    };
    const std::string what = "cache clean, " + std::to_string(kSites * kPicturesPerSite) +
                             " cached pictures on " + std::to_string(kSites) + " sites";
    bench::SummaryRow(summary, what, "launcher's walk, after the word",
                      bench::MedianRange(engineWalk.Samples, 0, " ms"), "engine's bulk clear",
                      bench::MedianRange(engineClear.Samples, 0, " ms"), ratioOf(engineWalk));
    bench::SummaryRow(summary, what, "launcher's walk, cold",
                      bench::MedianRange(coldWalk.Samples, 0, " ms"), "engine's bulk clear",
                      bench::MedianRange(engineClear.Samples, 0, " ms"), ratioOf(coldWalk));
    std::printf(
        "RESULT cache walk over the engine: median engine clear %s ms, median walk %s ms, "
        "ratio %s\n",
        bench::Fixed(bench::Median(engineClear.Samples)).c_str(),
        bench::Fixed(bench::Median(engineWalk.Samples)).c_str(),
        bench::Fixed(bench::Median(engineWalk.Samples) / bench::Median(engineClear.Samples), 2)
            .c_str());
    return 0;
}

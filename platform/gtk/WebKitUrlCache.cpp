#include "platform/gtk/WebKitUrlCache.h"

#include "platform/UrlCache.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/WebKitProfile.h"

#include <algorithm>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The kinds of data that count as cache, each an entry of its own, and the cookies.
struct TKind {
    WebKitWebsiteDataTypes Type;
    const char *Prefix;
};
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
constexpr TKind kKinds[] = {
    {WEBKIT_WEBSITE_DATA_MEMORY_CACHE, "memory-cache"},
    {WEBKIT_WEBSITE_DATA_DISK_CACHE, "disk-cache"},
    {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE, "offline-cache"},
    {WEBKIT_WEBSITE_DATA_DOM_CACHE, "cache-storage"},
    {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, "service-worker"},
    {WEBKIT_WEBSITE_DATA_COOKIES, "cookie"},
};
G_GNUC_END_IGNORE_DEPRECATIONS

WebKitWebsiteDataTypes AllKinds() {
    int all = 0;
    for (const TKind &k : kKinds)
        all |= k.Type;
    return WebKitWebsiteDataTypes(all);
}

WebKitWebsiteDataTypes AllButCookies() {
    return WebKitWebsiteDataTypes(AllKinds() & ~WEBKIT_WEBSITE_DATA_COOKIES);
}

// How old a snapshot asked for ahead of a walk may be and still stand for the store.
constexpr gint64 kPreparedFreshUs = gint64{30} * G_USEC_PER_SEC;

// How long one answer from the engine may take before the call fails.
constexpr gint64 kAnswerTimeoutUs = gint64{20} * G_USEC_PER_SEC;

using TRecord = std::shared_ptr<WebKitWebsiteData>;

struct TEntry {
    std::string Url;
    std::string Site;
    WebKitWebsiteDataTypes Type;
    TRecord Record;
};

struct TEnumeration {
    std::vector<TEntry> Entries;
    std::size_t Next = 0;
    bool Whole = false; // every entry of the store, not those under a prefix
};

// One asynchronous call in flight. It outlives a wait that gave up, so a late answer still
// has somewhere to land.
struct TPending {
    GAsyncResult *Result = nullptr;
    bool Abandoned = false;

    static void Ready(GObject *, GAsyncResult *result, gpointer data) {
        auto *self = static_cast<TPending *>(data);
        if (self->Abandoned) {
            delete self;
            return;
        }
        self->Result = G_ASYNC_RESULT(g_object_ref(result));
    }

    // Runs the main loop until every answer is there (the engine's processes answer through
    // it) and returns them in the same order, owned by the caller; null where the timeout
    // came first. The pending calls are used up. Meanwhile the windows still repaint and
    // follow moves, but input that would start something is held back.
    static std::vector<GAsyncResult *> WaitAll(const std::vector<TPending *> &calls) {
        GtkBackendHoldInput(true);
        const gint64 deadline = g_get_monotonic_time() + kAnswerTimeoutUs;
        // Wakes the loop now and then, so the deadline is seen even when nothing happens.
        guint tick = g_timeout_add(
            100, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        auto answered = [&] {
            return std::all_of(calls.begin(), calls.end(),
                               [](const TPending *p) { return p->Result != nullptr; });
        };
        while (!answered() && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(tick);
        GtkBackendHoldInput(false);
        std::vector<GAsyncResult *> results;
        for (TPending *p : calls) {
            results.push_back(p->Result);
            if (p->Result)
                delete p;
            else
                p->Abandoned = true;
        }
        return results;
    }

    GAsyncResult *Wait() { return WaitAll({this}).front(); }
};

class TWebKitUrlCache final : public IUrlCache {
public:
    HANDLE FindFirstUrlCacheEntryA(const char *pattern, INTERNET_CACHE_ENTRY_INFOA *entry,
                                   DWORD *size) override {
        auto e = std::make_unique<TEnumeration>();
        e->Whole = !(pattern && *pattern);
        if (!(e->Whole && TakePrepared(e->Entries)) && !Fetch(e->Entries))
            return nullptr;
        if (!e->Whole) {
            const std::string prefix = pattern;
            std::erase_if(e->Entries, [&](const TEntry &x) { return x.Url.rfind(prefix, 0) != 0; });
        }
        if (!Write(*e, entry, size))
            return nullptr;
        HANDLE h = e.get();
        FOpen.push_back(std::move(e));
        return h;
    }

    BOOL FindNextUrlCacheEntryA(HANDLE handle, INTERNET_CACHE_ENTRY_INFOA *entry,
                                DWORD *size) override {
        TEnumeration *e = Find(handle);
        if (!e) {
            FLastError = ERROR_INVALID_HANDLE;
            return 0;
        }
        return Write(*e, entry, size) ? 1 : 0;
    }

    BOOL DeleteUrlCacheEntry(const char *url) override {
        if (!url) {
            FLastError = ERROR_FILE_NOT_FOUND;
            return 0;
        }
        const TEntry *found = Lookup(url);
        std::vector<TEntry> fresh;
        if (!found) {
            // Not in an enumeration of ours: ask the engine what it holds now.
            if (!Fetch(fresh))
                return 0;
            auto it = std::find_if(fresh.begin(), fresh.end(),
                                   [&](const TEntry &x) { return x.Url == url; });
            if (it == fresh.end()) {
                FLastError = ERROR_FILE_NOT_FOUND;
                return 0;
            }
            found = &*it;
        }
        if (FBatchDepth > 0) {
            FQueued.push_back(*found);
            return 1;
        }
        return Remove({*found}) ? 1 : 0;
    }

    void BeginDeleteBatch() override { ++FBatchDepth; }

    BOOL EndDeleteBatch() override {
        if (FBatchDepth == 0 || --FBatchDepth > 0)
            return 1;
        std::vector<TEntry> queued;
        queued.swap(FQueued);
        if (EmptiesTheStore(queued))
            return ClearAllButCookies() ? 1 : 0;
        return Remove(queued) ? 1 : 0;
    }

    // Enumerating the engine's store means reading every record of its disk cache, which is
    // most of what a clean costs. When a walk is about to come (the player has typed the
    // word), the snapshot is taken now, and the next whole enumeration within a short while
    // uses it instead of waiting for one of its own.
    void PrepareEnumeration() override {
        if (FPrepared && !FPrepared->Result)
            return; // one is on its way
        DropPrepared();
        FPrepared = StartFetch();
        FPreparedAt = g_get_monotonic_time();
    }

    BOOL FindCloseUrlCache(HANDLE handle) override {
        auto it = std::find_if(FOpen.begin(), FOpen.end(),
                               [&](const auto &e) { return e.get() == handle; });
        if (it == FOpen.end()) {
            FLastError = ERROR_INVALID_HANDLE;
            return 0;
        }
        FOpen.erase(it);
        return 1;
    }

    DWORD GetLastError() const override { return FLastError; }

private:
    static WebKitWebsiteDataManager *Manager() {
        return webkit_web_context_get_website_data_manager(SharedWebContext());
    }

    static TPending *StartFetch() {
        auto *pending = new TPending;
        webkit_website_data_manager_fetch(Manager(), AllKinds(), nullptr, TPending::Ready, pending);
        return pending;
    }

    // One snapshot of what the engine holds: an entry per site and kind.
    bool Fetch(std::vector<TEntry> &into) { return Collect(StartFetch()->Wait(), into); }

    // The snapshot asked for ahead, if it is young enough and shows something to delete. One
    // that shows nothing is not trusted: the game may have stored pictures since, and a walk
    // over it would delete none of them.
    bool TakePrepared(std::vector<TEntry> &into) {
        if (!FPrepared)
            return false;
        if (g_get_monotonic_time() - FPreparedAt > kPreparedFreshUs) {
            DropPrepared();
            return false;
        }
        TPending *pending = std::exchange(FPrepared, nullptr);
        std::vector<TEntry> taken;
        if (!Collect(pending->Wait(), taken))
            return false;
        if (std::none_of(taken.begin(), taken.end(),
                         [](const TEntry &x) { return x.Type != WEBKIT_WEBSITE_DATA_COOKIES; }))
            return false;
        into = std::move(taken);
        return true;
    }

    void DropPrepared() {
        if (!FPrepared)
            return;
        if (FPrepared->Result) {
            g_object_unref(FPrepared->Result);
            delete FPrepared;
        } else {
            FPrepared->Abandoned = true; // its answer frees it
        }
        FPrepared = nullptr;
    }

    // A fetch's answer (null when it never came) as entries.
    bool Collect(GAsyncResult *result, std::vector<TEntry> &into) {
        WebKitWebsiteDataManager *mgr = Manager();
        if (!result) {
            FLastError = ERROR_TIMEOUT;
            return false;
        }
        GError *error = nullptr;
        GList *records = webkit_website_data_manager_fetch_finish(mgr, result, &error);
        g_object_unref(result);
        if (error) {
            g_error_free(error);
            FLastError = ERROR_GEN_FAILURE;
            return false;
        }
        for (GList *i = records; i; i = i->next) {
            auto *rec = static_cast<WebKitWebsiteData *>(i->data);
            TRecord record(webkit_website_data_ref(rec), webkit_website_data_unref);
            const char *name = webkit_website_data_get_name(rec);
            const int types = webkit_website_data_get_types(rec);
            for (const TKind &k : kKinds)
                if (types & k.Type)
                    into.push_back({std::string(k.Prefix) + ":" + (name ? name : ""),
                                    name ? name : "", k.Type, record});
        }
        g_list_free_full(records, GDestroyNotify(webkit_website_data_unref));
        return true;
    }

    // Whether these deletions take everything but the cookies of a whole enumeration that is
    // still open: then the engine's own clear of those kinds does the same in one call, at a
    // fraction of the cost of removing them site by site. It also takes what was stored
    // after the enumeration was made, as a walk begun a moment later would have.
    bool EmptiesTheStore(const std::vector<TEntry> &queued) const {
        if (queued.empty())
            return false;
        std::set<std::string> urls;
        for (const TEntry &x : queued) {
            if (x.Type == WEBKIT_WEBSITE_DATA_COOKIES)
                return false;
            urls.insert(x.Url);
        }
        return std::any_of(FOpen.begin(), FOpen.end(), [&](const auto &e) {
            return e->Whole &&
                   std::all_of(e->Entries.begin(), e->Entries.end(), [&](const TEntry &x) {
                       return x.Type == WEBKIT_WEBSITE_DATA_COOKIES || urls.count(x.Url);
                   });
        });
    }

    bool ClearAllButCookies() {
        WebKitWebsiteDataManager *mgr = Manager();
        auto *pending = new TPending;
        webkit_website_data_manager_clear(mgr, AllButCookies(), 0, nullptr, TPending::Ready,
                                          pending);
        GAsyncResult *result = pending->Wait();
        if (!result) {
            FLastError = ERROR_TIMEOUT;
            return false;
        }
        GError *error = nullptr;
        const bool ok = webkit_website_data_manager_clear_finish(mgr, result, &error);
        if (error)
            g_error_free(error);
        g_object_unref(result);
        if (!ok)
            FLastError = ERROR_GEN_FAILURE;
        return ok;
    }

    // Removes exactly the given kinds of data of the given sites. The engine takes one kind
    // set for a whole list of sites in one call, at about the cost of one site, so sites
    // that lose the same kinds go together and the calls run side by side.
    bool Remove(const std::vector<TEntry> &entries) {
        if (entries.empty())
            return true;
        std::vector<TSiteKinds> asked;
        for (const TEntry &x : entries)
            asked.push_back({x.Site, unsigned(x.Type)});
        // The newest record of a site is the one the engine knows it by now.
        auto record = [&](const std::string &site) {
            auto it = std::find_if(entries.rbegin(), entries.rend(),
                                   [&](const TEntry &x) { return x.Site == site; });
            return it->Record.get();
        };
        std::vector<std::pair<int, GList *>> groups;
        for (const TKindGroup &g : GroupDeletionsByKinds(asked)) {
            GList *records = nullptr;
            for (const std::string &site : g.Sites)
                records = g_list_prepend(records, record(site));
            groups.emplace_back(int(g.Kinds), g_list_reverse(records));
        }
        WebKitWebsiteDataManager *mgr = Manager();
        std::vector<TPending *> calls;
        for (const auto &[types, records] : groups) {
            calls.push_back(new TPending);
            webkit_website_data_manager_remove(mgr, WebKitWebsiteDataTypes(types), records, nullptr,
                                               TPending::Ready, calls.back());
            g_list_free(records); // the call keeps what it needs of the records
        }
        bool ok = true;
        for (GAsyncResult *result : TPending::WaitAll(calls)) {
            if (!result) {
                FLastError = ERROR_TIMEOUT;
                ok = false;
                continue;
            }
            GError *error = nullptr;
            if (!webkit_website_data_manager_remove_finish(mgr, result, &error)) {
                FLastError = ERROR_GEN_FAILURE;
                ok = false;
            }
            if (error)
                g_error_free(error);
            g_object_unref(result);
        }
        return ok;
    }

    // The next entry of the enumeration into the caller's buffer; it advances only when the
    // entry fits.
    bool Write(TEnumeration &e, INTERNET_CACHE_ENTRY_INFOA *entry, DWORD *size) {
        if (e.Next >= e.Entries.size()) {
            FLastError = ERROR_NO_MORE_ITEMS;
            return false;
        }
        const TEntry &x = e.Entries[e.Next];
        const DWORD type =
            x.Type == WEBKIT_WEBSITE_DATA_COOKIES ? COOKIE_CACHE_ENTRY : NORMAL_CACHE_ENTRY;
        if (!PackCacheEntry(entry, size, x.Url, type)) {
            FLastError = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        ++e.Next;
        return true;
    }

    TEnumeration *Find(HANDLE handle) {
        for (auto &e : FOpen)
            if (e.get() == handle)
                return e.get();
        return nullptr;
    }

    // The newest enumeration knows the store best.
    const TEntry *Lookup(const std::string &url) const {
        for (auto it = FOpen.rbegin(); it != FOpen.rend(); ++it)
            for (const TEntry &x : (*it)->Entries)
                if (x.Url == url)
                    return &x;
        return nullptr;
    }

    std::list<std::unique_ptr<TEnumeration>> FOpen;
    DWORD FLastError = ERROR_SUCCESS;
    // Deletions asked for inside a batch, carried out when it ends.
    int FBatchDepth = 0;
    std::vector<TEntry> FQueued;
    // The snapshot asked for ahead of a walk, and when it was asked for.
    TPending *FPrepared = nullptr;
    gint64 FPreparedAt = 0;
};

TWebKitUrlCache gCache;

} // namespace

void InstallWebKitUrlCache() {
    SetUrlCache(&gCache);
}

// The browser control's peer: a container window holding a WebKitWebView, and the engine
// interface over it.
//
// Event mapping: BeforeNavigate <- decide-policy (navigation actions of the page and of its
// frames); NavigateComplete <- load-changed COMMITTED for the top page, a frame script's
// report for frames; DocumentComplete <- load-changed FINISHED / a frame's load event;
// DownloadComplete <- the end of every top-page load, finished, stopped or failed;
// TitleChange <- notify::title; ProcessEnded <- web-process-terminated, and a page that the
// engine reports unresponsive and that stays so for a grace period has its process ended
// here, which then reports the same way. A load that fails shows the engine's error page, which
// commits under the failing address, so NavigateComplete still sees that address, as an
// error page would have shown it.
//
// Form bodies are not exposed by the navigation policy, so a script in every frame reports
// each form submission just before it happens; the next form navigation carries that method,
// body and content type. A replay with a body loads a self-submitting form.

#include "platform/CrashRecovery.h"
#include "platform/Forms.h"
#include "platform/PageQueue.h"
#include "platform/PlayerData.h"
#include "platform/WebAddress.h"
#include "platform/WebEngine.h"
#include "platform/Windows.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"
#include "platform/gtk/GtkPeer.h"
#include "platform/gtk/WebKitEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr const char *kMessageChannel = "tarvessa";

// Runs in every frame at document start. Reports form submissions (with their body) and,
// for frames, their own navigations and loads.
constexpr const char *kFrameScript = R"JS(
(function () {
  if (window.__tarvessaHooked) return;
  window.__tarvessaHooked = true;
  // Windows that a page opens share this script and its message channel with the window
  // that opened them; what happens in them is theirs, so they report nothing.
  try { if (window.top.opener) return; } catch (e) {}
  function post(o) {
    try { window.webkit.messageHandlers.tarvessa.postMessage(JSON.stringify(o)); } catch (e) {}
  }
  function attr(el, name) { return el && el.getAttribute ? el.getAttribute(name) : null; }
  function capture(form, submitter) {
    try {
      var enc = (attr(submitter, 'formenctype') || attr(form, 'enctype') ||
                 'application/x-www-form-urlencoded').toLowerCase();
      var method = (attr(submitter, 'formmethod') || attr(form, 'method') || 'get').toUpperCase();
      var action = attr(submitter, 'formaction') || attr(form, 'action') || location.href;
      var data = submitter ? new FormData(form, submitter) : new FormData(form);
      var body = '';
      if (enc === 'text/plain') {
        data.forEach(function (v, k) { body += k + '=' + v + '\r\n'; });
      } else {
        enc = 'application/x-www-form-urlencoded';
        var p = new URLSearchParams();
        data.forEach(function (v, k) { p.append(k, typeof v === 'string' ? v : v.name); });
        body = p.toString();
      }
      post({kind: 'form', action: action, method: method, enctype: enc, body: body});
    } catch (e) {}
  }
  // Bubble phase at the window: the page's own handlers have had their say by then.
  window.addEventListener('submit', function (e) {
    if (!e.defaultPrevented) capture(e.target, e.submitter);
  }, false);
  var submit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    capture(this, null);
    return submit.apply(this, arguments);
  };
  // Writing into a finished document reopens it, and reopening stops any navigation in
  // flight: the page queued right behind a blank page would never arrive. A finished blank
  // page therefore takes written text at the end of its body.
  if (location.href === 'about:blank') {
    var write = document.write;
    document.write = function (html) {
      if (document.readyState === 'complete' && document.body) {
        document.body.insertAdjacentHTML('beforeend', String(html));
        return;
      }
      return write.apply(document, arguments);
    };
  }
  if (window !== window.top) {
    post({kind: 'nav', url: location.href});
    window.addEventListener('load', function () { post({kind: 'doc', url: location.href}); });
  }
})();
)JS";

std::string JsonString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '<':
            out += "\\u003c"; // never closes the script element it sits in
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string HeaderValue(const std::string &headers, const char *name) {
    size_t pos = 0;
    size_t n = std::strlen(name);
    while (pos < headers.size()) {
        size_t end = headers.find("\r\n", pos);
        if (end == std::string::npos)
            end = headers.size();
        std::string line = headers.substr(pos, end - pos);
        if (line.size() > n && g_ascii_strncasecmp(line.c_str(), name, n) == 0 && line[n] == ':') {
            size_t v = line.find_first_not_of(' ', n + 1);
            return v == std::string::npos ? std::string() : line.substr(v);
        }
        pos = end + 2;
    }
    return {};
}

// The page of a replayed form submission: it posts itself to the game server at once.
std::string ReplayPage(const TWebRequest &r) {
    std::string enctype = HeaderValue(r.Headers, "Content-Type");
    bool plain = enctype.rfind("text/plain", 0) == 0;
    std::string js = "var f=document.getElementById('f');f.action=" + JsonString(r.Url) +
                     ";f.method=" + JsonString(r.Method.empty() ? "POST" : r.Method) + ";";
    if (plain) {
        js += "f.enctype='text/plain';var lines=" + JsonString(r.PostData) +
              ".split('\\r\\n');lines.forEach(function(l){if(!l)return;var i=l.indexOf('=');"
              "var e=document.createElement('input');e.type='hidden';"
              "e.name=i<0?l:l.slice(0,i);e.value=i<0?'':l.slice(i+1);f.appendChild(e);});";
    } else {
        js += "new URLSearchParams(" + JsonString(r.PostData) +
              ").forEach(function(v,k){var e=document.createElement('input');e.type='hidden';"
              "e.name=k;e.value=v;f.appendChild(e);});";
    }
    js += "f.submit();";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
           "<form id=\"f\" accept-charset=\"utf-8\"></form><script>" +
           js + "</script></body></html>";
}

bool IsWebScheme(const char *uri) {
    return g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:") ||
           g_str_has_prefix(uri, "about:") || g_str_has_prefix(uri, "data:") ||
           g_str_has_prefix(uri, "blob:") || g_str_has_prefix(uri, "javascript:");
}

WebKitWebContext *gContext = nullptr;

// A server that takes the connection and never answers would leave a page loading for good:
// the engine sets no limit of its own. After this long without an answer the load is given
// up and the engine's error page shown, as for a server that refused. A slow server that is
// busy (a new game server opening) answers well within it.
constexpr unsigned kNoAnswerSeconds = 30;

// How long a view just shown waits for the web process's first frame before drawing anyway.
// Drawing anyway makes the engine wait for a frame, so this is long enough for a starting web
// process to have shown its first page.
constexpr unsigned kLateFrameMs = 1000;

// An address in another program's protocol goes to the desktop's handler for it, as a
// browser would hand it over; the engine itself never loads it.
bool HandOverForeignScheme(const char *uri, WebKitPolicyDecision *d) {
    if (!uri || IsWebScheme(uri))
        return false;
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
    webkit_policy_decision_ignore(d);
    return true;
}

} // namespace

namespace {

// Whether the machine has a GPU the engine could draw with (a DRM render node). Without
// one, the engine's GL path runs on a software GL implementation, which costs the game page
// most of its frame rate and each web process tens of megabytes; the engine's own CPU
// drawing is faster there.
bool FindRenderNode() {
    GDir *dir = g_dir_open("/dev/dri", 0, nullptr);
    if (!dir)
        return false;
    bool found = false;
    while (const char *name = g_dir_read_name(dir))
        if (g_str_has_prefix(name, "renderD"))
            found = true;
    g_dir_close(dir);
    return found;
}

bool HasRenderNode() {
    static const bool found = FindRenderNode();
    return found;
}

} // namespace

void PrepareWebEngineEnvironment() {
    // Without a GPU, pages are drawn by the CPU (see WithSettings), and handing the drawn
    // frames over as DMA-BUF buffers only adds a compositor thread and buffers on both sides:
    // shared memory shows the same frames at the same rate, with the first page sooner and
    // less memory taken. A value the user set stays.
    if (!HasRenderNode())
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

WebKitWebContext *SharedWebContext() {
    if (gContext)
        return gContext;
    const TGtkBackendOptions &o = GtkBackendOptions();
    // Cookies, cache and storage live in a folder of the program's own under the user's
    // data and cache homes; cookies persist so a player stays logged in.
    gchar *data = g_build_filename(g_get_user_data_dir(), o.ProfileName.c_str(), nullptr);
    gchar *cache = g_build_filename(g_get_user_cache_dir(), o.ProfileName.c_str(), nullptr);
    gchar *cookies = g_build_filename(data, "cookies.sqlite", nullptr);
    // A folder that cannot be written (read-only, or its file system full) still lets the
    // player log in and play: this session keeps its data in memory, and says so once.
    const std::string problem = PrepareDataFolder(data);
    if (!problem.empty())
        std::fprintf(stderr,
                     "tarvessa-launcher: cannot save cookies and site data in %s (%s); this "
                     "session's sign-in will not be kept\n",
                     data, problem.c_str());
    else if (std::string aside = SetAsideDamagedDatabase(cookies); !aside.empty())
        std::fprintf(stderr,
                     "tarvessa-launcher: the cookie store %s was damaged; it was set aside as %s "
                     "and this start begins with no cookies\n",
                     cookies, aside.c_str());
    WebKitWebsiteDataManager *mgr =
        problem.empty() ? webkit_website_data_manager_new("base-data-directory", data,
                                                          "base-cache-directory", cache, nullptr)
                        : webkit_website_data_manager_new_ephemeral();
    if (!o.Proxy.empty()) {
        WebKitNetworkProxySettings *ps =
            webkit_network_proxy_settings_new(o.Proxy.c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(
            mgr, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, ps);
        webkit_network_proxy_settings_free(ps);
    }
    gContext = webkit_web_context_new_with_website_data_manager(mgr);
    webkit_web_context_set_sandbox_enabled(gContext, o.Sandbox);
    webkit_web_context_set_cache_model(gContext, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    if (problem.empty())
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(mgr), cookies,
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_free(cookies);
    g_object_unref(mgr);
    g_free(data);
    g_free(cache);
    return gContext;
}

namespace {

// A plain browser window for pages that ask for a new window. It shares the launcher's
// web context (and so its cookies), is not tracked by the program, and closes itself.
class TPopupWindow {
public:
    static GtkWidget *Create(WebKitWebView *related) {
        GtkWidget *view = webkit_web_view_new_with_related_view(related);
        g_signal_connect(view, "ready-to-show", G_CALLBACK(OnReady), nullptr);
        g_signal_connect(view, "close", G_CALLBACK(OnClose), nullptr);
        g_signal_connect(view, "decide-policy", G_CALLBACK(OnPolicy), nullptr);
        g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), nullptr);
        return view;
    }

    static GtkWidget *OnCreate(WebKitWebView *view, WebKitNavigationAction *, gpointer) {
        return Create(view);
    }

private:
    static void OnReady(WebKitWebView *view, gpointer) {
        GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        WebKitWindowProperties *p = webkit_web_view_get_window_properties(view);
        GdkRectangle g{0, 0, 0, 0};
        webkit_window_properties_get_geometry(p, &g);
        int w = g.width > 0 ? g.width : 1024, h = g.height > 0 ? g.height : 720;
        gtk_window_set_default_size(GTK_WINDOW(win), w, h);
        if (g.x || g.y)
            gtk_window_move(GTK_WINDOW(win), g.x, g.y);
        gtk_window_set_resizable(GTK_WINDOW(win), webkit_window_properties_get_resizable(p));
        g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), win);
        gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
        gtk_widget_show_all(win);
    }
    // The window shares its web process with the program's own views, so a crash there empties
    // it too. It comes back by the browser control's rule; where that rule would show a page of
    // our own, a portal window is left empty for the player to close instead.
    static void OnProcessTerminated(WebKitWebView *view, WebKitWebProcessTerminationReason,
                                    gpointer) {
        const char *uri = webkit_web_view_get_uri(view);
        if (!uri || !*uri || g_strcmp0(uri, "about:blank") == 0)
            return;
        auto *recovery =
            static_cast<TCrashRecovery *>(g_object_get_data(G_OBJECT(view), "tarvessa-recovery"));
        if (!recovery) {
            recovery = new TCrashRecovery;
            g_object_set_data_full(G_OBJECT(view), "tarvessa-recovery", recovery,
                                   [](gpointer p) { delete static_cast<TCrashRecovery *>(p); });
        }
        if (recovery->ProcessEnded(GetTickCount()) == TCrashAction::Reload)
            webkit_web_view_reload(view);
    }
    static void OnTitle(WebKitWebView *view, GParamSpec *, GtkWindow *win) {
        const char *t = webkit_web_view_get_title(view);
        gtk_window_set_title(win, t ? t : "");
    }
    static void OnClose(WebKitWebView *view, gpointer) {
        GtkWidget *top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        gtk_widget_destroy(GTK_IS_WINDOW(top) ? top : GTK_WIDGET(view));
    }
    static gboolean OnPolicy(WebKitWebView *view, WebKitPolicyDecision *d,
                             WebKitPolicyDecisionType type, gpointer) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(d));
        const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(a));
        if (!HandOverForeignScheme(uri, d))
            return FALSE;
        // A window opened only for that address has nothing to show.
        if (!webkit_web_view_get_uri(view) || g_strcmp0(webkit_web_view_get_uri(view), "") == 0)
            webkit_web_view_try_close(view);
        return TRUE;
    }
};

class TBrowserPeer;

// The program's first view, while it lives. Later views are made related to it so that every
// view shows its pages from one web process: one site's pages need no more, and each further
// process costs tens of megabytes and a start of its own.
WebKitWebView *gFirstView = nullptr;

// While the first view brings up the web process and its first real page, a blank page asked
// for by any other view waits: a window not yet in use shows nothing either way, and making a
// second page inside the starting process holds up the page the player is waiting for. The
// wait ends when the first view has finished a page that is not blank, when it ends or is
// gone, and at the latest after a few seconds (a first view that only ever shows a blank
// page, or a site that is slow to answer). It opens once per run: it is about start-up only.
struct TFirstPageGate {
    static constexpr guint kLongestWaitSeconds = 3;
    bool Open = false;
    std::vector<TBrowserPeer *> Waiting;
    guint Timer = 0;
};
TFirstPageGate gGate;

class TBrowserPeer final : public TGtkPeerOf<IBrowserPeer>, public IWebEngine {
public:
    explicit TBrowserPeer(TWinControl *control, GtkWidget *box, GtkWidget *view)
        : TGtkPeerOf(control, box, nullptr), FView(WEBKIT_WEB_VIEW(view)) {
        // Held for the peer's whole life: a form's window may destroy the view first.
        g_object_ref_sink(FView);
        gtk_container_add(GTK_CONTAINER(box), view);
        gtk_widget_show(view);
        FFocusTarget = view;
        GtkAttachKeyGate(box);
        g_signal_connect(webkit_web_view_get_user_content_manager(FView),
                         "script-message-received::tarvessa", G_CALLBACK(OnScriptMessage), this);
        g_signal_connect(view, "decide-policy", G_CALLBACK(OnPolicy), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), this);
        g_signal_connect(view, "create", G_CALLBACK(TPopupWindow::OnCreate), nullptr);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
        g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), this);
        g_signal_connect(view, "map", G_CALLBACK(OnMap), this);
        g_signal_connect(view, "draw", G_CALLBACK(OnDraw), this);
        // The first view began its blank page when it was made (see NewView). Every form
        // opens on a blank page, so the form's own request for one, if it is the next, is
        // that same load.
        FEarlyBlank = FView == gFirstView;
        if (FEarlyBlank)
            FQueue.BlankUnderWay();
    }
    ~TBrowserPeer() override {
        std::erase(gGate.Waiting, this);
        if (FView == gFirstView)
            OpenGate();
        if (FNoAnswerTimer)
            g_source_remove(FNoAnswerTimer);
        if (FHangTimer)
            g_source_remove(FHangTimer);
        if (FLateFrameTimer)
            g_source_remove(FLateFrameTimer);
        g_signal_handlers_disconnect_by_data(FView, this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(FView), this);
        g_object_unref(FView);
    }

    IWebEngine *WebEngine() override { return this; }
    bool ShowsPage() const override { return true; }
    IOleInPlaceActiveObject *ActiveObject() override { return GtkBrowserActiveObject(); }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }

    void Navigate(const TWebRequest &r) override {
        if (std::exchange(FEarlyBlank, false) && IsPlainBlank(r))
            return;
        FQueue.Asked();
        if (IsPlainBlank(r) && WaitsForFirstPage()) {
            if (std::find(gGate.Waiting.begin(), gGate.Waiting.end(), this) == gGate.Waiting.end())
                gGate.Waiting.push_back(this);
            if (!gGate.Timer)
                gGate.Timer = g_timeout_add_seconds(TFirstPageGate::kLongestWaitSeconds,
                                                    OnGateTimeout, nullptr);
            return;
        }
        // Anything else goes at once, and a blank page still waiting is no longer wanted.
        std::erase(gGate.Waiting, this);
        FPendingForm = {};
        if (!r.PostData.empty() || r.Method == "POST") {
            FReplaying = true;
            webkit_web_view_load_html(FView, ReplayPage(r).c_str(), "about:blank");
            return;
        }
        FReplaying = false;
        WebKitURIRequest *req = webkit_uri_request_new(EngineAddress(r.Url).c_str());
        if (SoupMessageHeaders *h = webkit_uri_request_get_http_headers(req))
            AppendHeaders(h, r.Headers);
        webkit_web_view_load_request(FView, req);
        g_object_unref(req);
    }
    void Stop() override {
        FEarlyBlank = false;
        FQueue.Clear();
        webkit_web_view_stop_loading(FView);
    }
    // A page asked for keeps the control busy until it has loaded, as a browser control is.
    // Without the queue, the start page asked for right behind the first view's blank page
    // would leave the control idle while the blank page completes, and that completion would
    // dress and move a page that is about to go. Moving the view then also costs the start:
    // its next paint waits up to half a second for an engine that is between two pages.
    bool Busy() const override { return FQueue.Waiting() || webkit_web_view_is_loading(FView); }
    std::string LocationURL() const override {
        const char *u = webkit_web_view_get_uri(FView);
        return u ? u : "";
    }
    std::string Title() const override {
        const char *t = webkit_web_view_get_title(FView);
        return t ? t : "";
    }
    bool HasDocument() const override { return FCommitted; }
    void RunScript(const std::string &script) override {
        webkit_web_view_evaluate_javascript(FView, script.c_str(), gssize(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        gtk_widget_set_opacity(GTK_WIDGET(FView), visible ? 1.0 : 0.0);
    }
    bool PageVisible() const override { return FPageVisible; }
    void LoadHtml(const std::string &html) override {
        FEarlyBlank = false;
        FQueue.Asked();
        FPendingForm = {};
        FReplaying = false;
        webkit_web_view_load_html(FView, html.c_str(), "about:blank");
    }

    // The box that holds the view follows the control's size; the view fills it.
    void SetBounds(const TRect &b) override {
        TGtkPeer::SetBounds(b);
        gtk_widget_set_size_request(GTK_WIDGET(FView), b.Width(), b.Height());
        gtk_layout_move(GTK_LAYOUT(Outer()), GTK_WIDGET(FView), 0, 0);
    }

private:
    static bool IsPlainBlank(const TWebRequest &r) {
        return r.Url == "about:blank" && r.PostData.empty() && r.Method != "POST" &&
               r.Headers.empty();
    }
    bool WaitsForFirstPage() const { return !gGate.Open && gFirstView && FView != gFirstView; }
    static void OpenGate() {
        if (gGate.Open)
            return;
        gGate.Open = true;
        GtkPaintHiddenWindowsWhenIdle();
        if (gGate.Timer) {
            g_source_remove(gGate.Timer);
            gGate.Timer = 0;
        }
        std::vector<TBrowserPeer *> waiting = std::move(gGate.Waiting);
        gGate.Waiting.clear();
        for (TBrowserPeer *peer : waiting) {
            peer->FPendingForm = {};
            peer->FReplaying = false;
            webkit_web_view_load_uri(peer->FView, "about:blank");
        }
    }
    static gboolean OnGateTimeout(gpointer) {
        gGate.Timer = 0;
        OpenGate();
        return G_SOURCE_REMOVE;
    }

    struct TPendingForm {
        bool Set = false;
        std::string Action, Method, Enctype, Body;
        std::chrono::steady_clock::time_point When;
    };

    static void AppendHeaders(SoupMessageHeaders *h, const std::string &headers) {
        size_t pos = 0;
        while (pos < headers.size()) {
            size_t end = headers.find("\r\n", pos);
            if (end == std::string::npos)
                end = headers.size();
            std::string line = headers.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos && colon > 0) {
                std::string name = line.substr(0, colon);
                size_t v = line.find_first_not_of(' ', colon + 1);
                soup_message_headers_replace(h, name.c_str(),
                                             v == std::string::npos ? "" : line.c_str() + v);
            }
            pos = end + 2;
        }
    }

    static std::string HeadersOf(WebKitURIRequest *req) {
        std::string out;
        SoupMessageHeaders *h = webkit_uri_request_get_http_headers(req);
        if (!h)
            return out;
        SoupMessageHeadersIter it;
        soup_message_headers_iter_init(&it, h);
        const char *name, *value;
        while (soup_message_headers_iter_next(&it, &name, &value))
            out += std::string(name) + ": " + value + "\r\n";
        return out;
    }

    static gboolean OnPolicy(WebKitWebView *, WebKitPolicyDecision *d,
                             WebKitPolicyDecisionType type, TBrowserPeer *self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(d));
        WebKitURIRequest *req = webkit_navigation_action_get_request(a);
        const char *uri = webkit_uri_request_get_uri(req);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return HandOverForeignScheme(uri, d); // web pages get a plain browser window
        TWebRequest r;
        r.Url = uri ? uri : "";
        if (self->FReplaying) {
            // The replay page itself, and then its submission, pass without being shown as
            // navigations of their own: the request was already decided on.
            if (r.Url == "about:blank")
                return FALSE;
            self->FReplaying = false;
            return FALSE;
        }
        const char *method = webkit_uri_request_get_http_method(req);
        r.Method = method ? method : "GET";
        r.Headers = HeadersOf(req);
        WebKitNavigationType nav = webkit_navigation_action_get_navigation_type(a);
        self->TakePendingForm(nav, r);
        bool cancel = false;
        if (self->FEvents) {
            g_object_ref(d);
            Application->SafeCall([&] { self->FEvents->BeforeNavigate({self, true}, r, cancel); });
            if (cancel) {
                webkit_policy_decision_ignore(d);
                self->FQueue.Refused();
            } else {
                webkit_policy_decision_use(d);
            }
            g_object_unref(d);
            return TRUE;
        }
        return FALSE;
    }

    // Attaches what the page reported of the form being submitted. A form aimed at an
    // address the engine cannot parse loses its fields on the way, so a GET gets them back
    // as its query, the way a browser builds it.
    void TakePendingForm(WebKitNavigationType nav, TWebRequest &r) {
        TPendingForm f = std::move(FPendingForm);
        FPendingForm = {};
        if (!f.Set || (nav != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED &&
                       nav != WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED))
            return;
        if (std::chrono::steady_clock::now() - f.When > std::chrono::seconds(10))
            return;
        r.Method = f.Method;
        if (f.Method == "POST") {
            r.PostData = std::move(f.Body);
            r.Headers += "Content-Type: " + f.Enctype + "\r\n";
        } else if (r.Url == f.Action && !f.Body.empty()) {
            r.Url = f.Action.substr(0, f.Action.find_first_of("?#")) + "?" + f.Body;
        }
    }

    static void OnScriptMessage(WebKitUserContentManager *, gpointer result, TBrowserPeer *self) {
        JSCValue *value = CompatScriptMessageValue(result);
        if (!jsc_value_is_string(value))
            return;
        gchar *text = jsc_value_to_string(value);
        JSCContext *ctx = jsc_value_get_context(value);
        JSCValue *obj = jsc_value_new_from_json(ctx, text);
        g_free(text);
        if (!obj || !jsc_value_is_object(obj)) {
            if (obj)
                g_object_unref(obj);
            return;
        }
        auto field = [&](const char *name) {
            JSCValue *v = jsc_value_object_get_property(obj, name);
            std::string s;
            if (v && jsc_value_is_string(v)) {
                gchar *t = jsc_value_to_string(v);
                s = t;
                g_free(t);
            }
            if (v)
                g_object_unref(v);
            return s;
        };
        std::string kind = field("kind");
        if (kind == "form") {
            self->FPendingForm = {true,
                                  field("action"),
                                  field("method"),
                                  field("enctype"),
                                  field("body"),
                                  std::chrono::steady_clock::now()};
        } else if ((kind == "nav" || kind == "doc") && self->FEvents) {
            std::string url = field("url");
            Application->SafeCall([&] {
                if (kind == "nav")
                    self->FEvents->NavigateComplete({nullptr, false}, url);
                else
                    self->FEvents->DocumentComplete({nullptr, false}, url);
            });
        }
        g_object_unref(obj);
    }

    static void OnLoadChanged(WebKitWebView *view, WebKitLoadEvent e, TBrowserPeer *self) {
        if (view == gFirstView && e == WEBKIT_LOAD_FINISHED &&
            g_strcmp0(webkit_web_view_get_uri(view), "about:blank") != 0)
            OpenGate();
        // A failed load needs nothing of its own: the engine's error page commits under the
        // failing address next and raises the completion events.
        if (e == WEBKIT_LOAD_COMMITTED)
            self->FCommitted = true;
        if (e == WEBKIT_LOAD_STARTED)
            self->FQueue.Started();
        else if (e == WEBKIT_LOAD_FINISHED)
            self->FQueue.Ended();
        self->WatchForAnAnswer(e);
        if (self->FReplaying || !self->FEvents)
            return;
        std::string url = webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "";
        Application->SafeCall([&] {
            if (e == WEBKIT_LOAD_COMMITTED) {
                self->FEvents->NavigateComplete({self, true}, url);
            } else if (e == WEBKIT_LOAD_FINISHED) {
                self->FEvents->DownloadComplete();
                self->FEvents->DocumentComplete({self, true}, url);
            }
        });
    }

    // A load is watched from its start until the server's answer commits it.
    void WatchForAnAnswer(WebKitLoadEvent e) {
        if (FNoAnswerTimer) {
            g_source_remove(FNoAnswerTimer);
            FNoAnswerTimer = 0;
        }
        if (e == WEBKIT_LOAD_STARTED || e == WEBKIT_LOAD_REDIRECTED)
            FNoAnswerTimer = g_timeout_add_seconds(kNoAnswerSeconds, OnNoAnswer, this);
    }
    static gboolean OnNoAnswer(gpointer data) {
        auto *self = static_cast<TBrowserPeer *>(data);
        self->FNoAnswerTimer = 0;
        const char *pending = webkit_web_view_get_uri(self->FView);
        std::string uri = pending ? pending : "";
        webkit_web_view_stop_loading(self->FView);
        // The engine's own handler of a failed load shows its error page under the address.
        GError *error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED,
                                            "The server did not answer");
        gboolean handled = FALSE;
        g_signal_emit_by_name(self->FView, "load-failed", WEBKIT_LOAD_STARTED, uri.c_str(), error,
                              &handled);
        g_error_free(error);
        return G_SOURCE_REMOVE;
    }

    static void OnProcessTerminated(WebKitWebView *, WebKitWebProcessTerminationReason,
                                    TBrowserPeer *self) {
        if (self->FView == gFirstView)
            OpenGate();
        for (guint *timer : {&self->FHangTimer, &self->FNoAnswerTimer})
            if (*timer) {
                g_source_remove(*timer);
                *timer = 0;
            }
        self->FCommitted = false;
        self->FReplaying = false;
        self->FQueue.Clear();
        if (self->FEvents)
            Application->SafeCall([&] { self->FEvents->ProcessEnded(); });
    }

    // The engine says the page stopped answering (it checks a few seconds after sending it
    // something). A page that answers again within the grace period keeps its state.
    static void OnResponsive(WebKitWebView *view, GParamSpec *, TBrowserPeer *self) {
        if (webkit_web_view_get_is_web_process_responsive(view)) {
            if (self->FHangTimer) {
                g_source_remove(self->FHangTimer);
                self->FHangTimer = 0;
            }
            return;
        }
        if (!self->FHangTimer)
            self->FHangTimer =
                g_timeout_add_seconds(kUnresponsiveGraceSeconds, OnHangTimeout, self);
    }
    static gboolean OnHangTimeout(gpointer data) {
        auto *self = static_cast<TBrowserPeer *>(data);
        self->FHangTimer = 0;
        if (!webkit_web_view_get_is_web_process_responsive(self->FView))
            webkit_web_view_terminate_web_process(self->FView);
        return G_SOURCE_REMOVE;
    }

    // A view just shown has no frame of its page. Drawn as it is, the engine asks the web
    // process for a frame and waits for it, up to half a second, with the whole program held
    // up; and the process may be busy with the page just asked for, whose start waits in turn
    // for this program (the game window shows and asks for the game page at the same moment).
    // The process sends a frame by itself once the view is shown, and the view draws then; if
    // none has come after a while, the view draws the engine's way.
    static void OnMap(GtkWidget *, TBrowserPeer *self) {
        self->FJustShown = true;
        self->FDrawnSinceShown = false;
    }
    static gboolean OnDraw(GtkWidget *, cairo_t *, TBrowserPeer *self) {
        if (!std::exchange(self->FJustShown, false)) {
            self->FDrawnSinceShown = true;
            return FALSE;
        }
        if (!self->FLateFrameTimer)
            self->FLateFrameTimer = g_timeout_add(kLateFrameMs, OnLateFrame, self);
        return TRUE;
    }
    static gboolean OnLateFrame(gpointer data) {
        auto *self = static_cast<TBrowserPeer *>(data);
        self->FLateFrameTimer = 0;
        if (!self->FDrawnSinceShown)
            gtk_widget_queue_draw(GTK_WIDGET(self->FView));
        return G_SOURCE_REMOVE;
    }

    static void OnTitle(WebKitWebView *view, GParamSpec *, TBrowserPeer *self) {
        if (!self->FEvents)
            return;
        const char *t = webkit_web_view_get_title(view);
        std::string title = t ? t : "";
        Application->SafeCall([&] { self->FEvents->TitleChange(title); });
    }

    WebKitWebView *FView;
    IWebEngineEvents *FEvents = nullptr;
    TPendingForm FPendingForm;
    bool FCommitted = false;
    bool FReplaying = false;
    bool FPageVisible = true;
    bool FEarlyBlank = false; // the blank page the first view starts on, until the next request
    TPageQueue FQueue;
    guint FNoAnswerTimer = 0;
    guint FHangTimer = 0;
    bool FJustShown = false;       // mapped, its first draw still to come
    bool FDrawnSinceShown = false; // a frame of the web process has been drawn since
    guint FLateFrameTimer = 0;
};

} // namespace

namespace {

GtkWidget *WithSettings(GtkWidget *view) {
    if (!HasRenderNode())
        webkit_settings_set_hardware_acceleration_policy(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return view;
}

// The frame script and the message channel go in before the view's first load: the first
// document of the view must already have the script.
GtkWidget *WithContent(GtkWidget *view) {
    WebKitUserContentManager *ucm = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    webkit_user_content_manager_register_script_message_handler(ucm, kMessageChannel);
    WebKitUserScript *script =
        webkit_user_script_new(kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
    return view;
}

GtkWidget *NewView() {
    if (!gFirstView) {
        GtkWidget *view =
            WithContent(WithSettings(webkit_web_view_new_with_context(SharedWebContext())));
        gFirstView = WEBKIT_WEB_VIEW(view);
        g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer *>(&gFirstView));
        // The first view starts on its blank page at once. Its first load is what starts the
        // network and web processes, about half a second of work that then runs alongside
        // the rest of the program's start instead of after it.
        webkit_web_view_load_uri(gFirstView, "about:blank");
        return view;
    }
    // A manager of its own: the script-message channel and the frame script stay per view,
    // so one view never hears another's reports.
    WebKitUserContentManager *ucm = webkit_user_content_manager_new();
    GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", gFirstView,
                                              "user-content-manager", ucm, nullptr));
    g_object_unref(ucm);
    return WithContent(WithSettings(view));
}

// The first view when it was made before any browser control asked for one; the next control
// takes it.
GtkWidget *gStartedView = nullptr;

} // namespace

void StartWebEngine() {
    if (gFirstView) // a started view is the first view, and held, so this covers it too
        return;
    gStartedView = NewView();
    g_object_ref_sink(gStartedView);
}

std::unique_ptr<IBrowserPeer> GtkCreateBrowserPeer(TWinControl *control) {
    GtkWidget *box = gtk_layout_new(nullptr, nullptr);
    GtkWidget *started = std::exchange(gStartedView, nullptr);
    auto peer = std::make_unique<TBrowserPeer>(control, box, started ? started : NewView());
    if (started)
        g_object_unref(started); // the peer holds it now
    return peer;
}

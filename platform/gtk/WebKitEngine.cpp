// The browser control's peer: a container window holding a WebKitWebView, and the engine
// interface over it.
//
// Event mapping: BeforeNavigate <- decide-policy (navigation actions of the page and of its
// frames); NavigateComplete <- load-changed COMMITTED for the top page, a frame script's
// report for frames; DocumentComplete <- load-changed FINISHED / a frame's load event;
// DownloadComplete <- the end of every top-page load, finished, stopped or failed;
// TitleChange <- notify::title; ProcessEnded <- web-process-terminated, and a page that the
// engine reports unresponsive and that stays so for a grace period has its process ended
// here, which then reports the same way. LoadFailed <- load-failed of the top page, except a
// load the program cancelled; the control's page of its own, or else the engine's error page,
// commits under the failing address, so NavigateComplete still sees that address, as an error
// page would have shown it. PageFullScreenChanged <- enter-fullscreen / leave-fullscreen (the
// engine's default then makes the toplevel full screen, or not, as the form asks too);
// ZoomWheel <- the wheel script's report of a Ctrl+wheel turn the page left alone, taken only
// for a turn the view's scroll-event saw (platform/WheelZoom.h).
//
// Form bodies are not exposed by the navigation policy, so a script in every frame reports
// each form submission just before it happens; the next form navigation carries that method,
// body and content type. A replay with a body loads a self-submitting form. The script, the
// pending form and the replay page are the engine-neutral part (platform/web/FormCapture.h); the
// request's headers are read by platform/web/WebRequest.h. Pop-up windows are in WebKitPopup.h,
// the shared web context in WebKitProfile.h, the first view and its gate in WebKitFirstPage.h.

#include "platform/gtk/WebKitEngine.h"
#include "platform/Forms.h"
#include "platform/gtk/Compat.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"
#include "platform/gtk/GtkPeer.h"
#include "platform/gtk/WebKitDialogs.h"
#include "platform/gtk/WebKitFirstPage.h"
#include "platform/gtk/WebKitPopup.h"
#include "platform/gtk/WebKitProfile.h"
#include "platform/web/EngineAdapter.h"
#include "platform/web/FormCapture.h"
#include "platform/web/FrameReport.h"
#include "platform/web/PageQueue.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WheelZoom.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A server that takes the connection and never answers would leave a page loading for good:
// the engine sets no limit of its own. After this long without an answer the load is given
// up and the error page shown, as for a server that refused. A slow server that is
// busy (a new game server opening) answers well within it.
constexpr unsigned kNoAnswerSeconds = 30;

// How long a view just shown waits for the web process's first frame before drawing anyway.
// Drawing anyway makes the engine wait for a frame, so this is long enough for a starting web
// process to have shown its first page.
constexpr unsigned kLateFrameMs = 1000;

// The engine's switch that slows the timers of a page it considers hidden to once a second.
constexpr const char *kHiddenTimerThrottling = "HiddenPageDOMTimerThrottling";

// What a failed load of a top page was, in the player's terms; nothing for a load that was
// cancelled (by Stop, a newer navigation, or a navigation refused before it started), which
// is not a failure anyone needs to be told about. A certificate failure is told by the
// problems the engine found with it (load-failed-with-tls-errors, just before).
std::optional<TLoadFailure> FailureOf(const GError *error, GTlsCertificateFlags tls) {
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
        return std::nullopt;
    if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE) || tls)
        return CertificateFailure(tls &
                                      (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED),
                                  tls & G_TLS_CERTIFICATE_BAD_IDENTITY);
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI))
        return TLoadFailure::Refused;
    if (error->domain == G_RESOLVER_ERROR)
        return TLoadFailure::NotFound;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
            return TLoadFailure::NoConnection;
        case G_IO_ERROR_TIMED_OUT:
            return TLoadFailure::NoAnswer;
        default:
            break;
        }
    }
    return TLoadFailure::Other;
}

} // namespace

namespace {

class TBrowserPeer final : public TGtkPeerOf<IBrowserPeer>,
                           public IWebEngine,
                           private TWebEngineAdapter {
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
        g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
        g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), this);
        WebKitOpenNewWindowsAsPopups(FView);
        WebKitAttachPageDialogs(FView);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
        g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), this);
        g_signal_connect(view, "map", G_CALLBACK(OnMap), this);
        g_signal_connect(view, "draw", G_CALLBACK(OnDraw), this);
        g_signal_connect(view, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), this);
        g_signal_connect(view, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), this);
        g_signal_connect(view, "scroll-event", G_CALLBACK(OnScroll), this);
        // The first view began its blank page when it was made (see NewView). Every form
        // opens on a blank page, so the form's own request for one, if it is the next, is
        // that same load.
        FEarlyBlank = FView == WebKitFirstView();
        if (FEarlyBlank)
            FQueue.BlankUnderWay();
    }
    ~TBrowserPeer() override {
        WebKitStopWaitingForFirstPage(this);
        if (FView == WebKitFirstView())
            WebKitOpenFirstPageGate();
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
    void ExitPageFullScreen() override {
        if (FPageFullScreen)
            webkit_web_view_evaluate_javascript(FView, kExitPageFullScreenScript, -1, nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
    }
    void SetZoomPercent(int percent) override {
        webkit_web_view_set_zoom_level(FView, percent / 100.0);
    }
    int ZoomPercent() const override {
        return int(webkit_web_view_get_zoom_level(FView) * 100.0 + 0.5);
    }
    bool ShowsPage() const override { return true; }
    IOleInPlaceActiveObject *ActiveObject() override { return GtkBrowserActiveObject(); }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }

    void Navigate(const TWebRequest &r) override {
        if (std::exchange(FEarlyBlank, false) && IsPlainBlank(r))
            return;
        // A page the engine knows is frozen would never take the load (F5 on it, or any
        // address asked for): its process is ended first.
        if (!webkit_web_view_get_is_web_process_responsive(FView))
            EndFrozenPage();
        FQueue.Asked();
        if (IsPlainBlank(r) && WebKitBlankWaitsForFirstPage(FView)) {
            WebKitWaitForFirstPage(this, LoadBlankAfterGate);
            return;
        }
        // Anything else goes at once, and a blank page still waiting is no longer wanted.
        WebKitStopWaitingForFirstPage(this);
        // One not known yet to be frozen is ended as soon as the engine finds it is, while
        // the load is still waiting (OnResponsive).
        FWaiting = r;
        FFrames.ForgetForm();
        if (CarriesBody(r)) {
            FReplaying = true;
            webkit_web_view_load_html(FView, FormReplayPage(r).c_str(), "about:blank");
            return;
        }
        FReplaying = false;
        WebKitURIRequest *req = webkit_uri_request_new(EngineAddress(r.Url).c_str());
        if (SoupMessageHeaders *h = webkit_uri_request_get_http_headers(req))
            for (const TRequestHeader &header : ParseRequestHeaders(r.Headers))
                soup_message_headers_replace(h, header.Name.c_str(), header.Value.c_str());
        webkit_web_view_load_request(FView, req);
        g_object_unref(req);
    }
    void Stop() override {
        FWaiting.reset();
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
        WebKitProgramActsForThePlayer(FView);
        webkit_web_view_evaluate_javascript(FView, script.c_str(), gssize(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        gtk_widget_set_opacity(GTK_WIDGET(FView), visible ? 1.0 : 0.0);
        if (visible) // its draws were skipped while it was invisible
            gtk_widget_queue_draw(GTK_WIDGET(FView));
    }
    bool PageVisible() const override { return FPageVisible; }
    void LoadHtml(const std::string &html) override {
        FEarlyBlank = false;
        FQueue.Asked();
        FFrames.ForgetForm();
        FReplaying = false;
        webkit_web_view_load_html(FView, html.c_str(), "about:blank");
    }
    // Each view has settings of its own (see NewView), so this changes only this page.
    void SetKeepsPaceHidden(bool keep) override {
        CompatSetFeatureEnabled(webkit_web_view_get_settings(FView), kHiddenTimerThrottling, !keep);
    }
    // The engine's own mute: the page's streams stay open on the sound server, silenced.
    void SetMuted(bool muted) override { webkit_web_view_set_is_muted(FView, muted); }
    void Snapshot(std::function<void(std::string png)> done) override {
        struct TAsk {
            std::function<void(std::string)> Done;
        };
        webkit_web_view_get_snapshot(
            FView, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            +[](GObject *view, GAsyncResult *result, gpointer data) {
                std::unique_ptr<TAsk> ask(static_cast<TAsk *>(data));
                cairo_surface_t *surface =
                    webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
                std::string png;
                if (surface) {
                    cairo_surface_write_to_png_stream(
                        surface,
                        +[](void *into, const unsigned char *bytes, unsigned int n) {
                            static_cast<std::string *>(into)->append(
                                reinterpret_cast<const char *>(bytes), n);
                            return CAIRO_STATUS_SUCCESS;
                        },
                        &png);
                    cairo_surface_destroy(surface);
                }
                ask->Done(std::move(png));
            },
            new TAsk{std::move(done)});
    }

    // The box that holds the view follows the control's size; the view fills it.
    void SetBounds(const TRect &b) override {
        TGtkPeer::SetBounds(b);
        gtk_widget_set_size_request(GTK_WIDGET(FView), b.Width(), b.Height());
        gtk_layout_move(GTK_LAYOUT(Outer()), GTK_WIDGET(FView), 0, 0);
    }

private:
    // The blank page this view asked for behind the first page's gate.
    static void LoadBlankAfterGate(void *waiter) {
        auto *self = static_cast<TBrowserPeer *>(waiter);
        self->FFrames.ForgetForm();
        self->FReplaying = false;
        webkit_web_view_load_uri(self->FView, "about:blank");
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
            AddRequestHeader(out, name, value);
        return out;
    }

    static gboolean OnPolicy(WebKitWebView *view, WebKitPolicyDecision *d,
                             WebKitPolicyDecisionType type, TBrowserPeer *self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(d));
        WebKitURIRequest *req = webkit_navigation_action_get_request(a);
        const char *uri = webkit_uri_request_get_uri(req);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return WebKitHandOverForeignScheme(uri, d, view); // web pages get a plain window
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
        // The engine does not say which frame asked for the navigation: the frame script's
        // reports do, and the form a frame reported dresses only that frame's navigation.
        TWebFrame source = self->FFrames.Navigation(
            r, self->LocationURL(),
            nav == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                nav == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED,
            std::chrono::steady_clock::now(), WebKitOtherSitesWindowOpen(self->FView));
        if (source.IsTop)
            source.Id = self->TopFrame().Id;
        bool cancel = false;
        if (self->FEvents) {
            g_object_ref(d);
            self->Raise([&] { self->FEvents->BeforeNavigate(source, r, cancel); });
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

    // Only the frame script posts here: its channel lives in the program's own script world.
    // What it says is still taken as a page's words (a page can make it report by clicking
    // and submitting in its own frame), so it is bounded and parsed strictly.
    static void OnScriptMessage(WebKitUserContentManager *, gpointer result, TBrowserPeer *self) {
        JSCValue *value = CompatScriptMessageValue(result);
        const auto now = std::chrono::steady_clock::now();
        if (!jsc_value_is_string(value) || !self->FReportBudget.Take(now))
            return;
        gchar *text = jsc_value_to_string(value);
        std::optional<TFrameReport> report = ParseFrameReport(text ? text : "");
        g_free(text);
        if (!report)
            return;
        using TKind = TFrameReport::TKind;
        if (report->Kind == TKind::Nav || report->Kind == TKind::Doc) {
            if (report->Top || !self->FEvents)
                return; // the top page's loads are the engine's own to report
            const TWebFrame frame = SubFrame(nullptr, report->Origin);
            self->Raise([&] {
                if (report->Kind == TKind::Nav)
                    self->FEvents->NavigateComplete(frame, report->Url);
                else
                    self->FEvents->DocumentComplete(frame, report->Url);
            });
            return;
        }
        if (report->Kind == TKind::Wheel) {
            // Only the direction is taken from the report; whether it counts is the gate's.
            if (self->FEvents &&
                self->FWheelGate.Reported(std::uint64_t(g_get_monotonic_time() / 1000))) {
                const int direction = report->ZoomIn ? 1 : -1;
                self->Raise([&] { self->FEvents->ZoomWheel(direction); });
            }
            return;
        }
        self->FFrames.Reported(*report, now);
    }

    static void OnLoadChanged(WebKitWebView *view, WebKitLoadEvent e, TBrowserPeer *self) {
        if (view == WebKitFirstView() && e == WEBKIT_LOAD_FINISHED &&
            g_strcmp0(webkit_web_view_get_uri(view), "about:blank") != 0)
            WebKitOpenFirstPageGate();
        // A failed load needs nothing here: the error page commits under the failing address
        // next and raises the completion events.
        if (e == WEBKIT_LOAD_COMMITTED) {
            self->FCommitted = true;
            self->FFrames.TopCommitted();
        }
        if (e == WEBKIT_LOAD_STARTED) {
            self->FWaiting.reset();
            self->FQueue.Started();
        } else if (e == WEBKIT_LOAD_FINISHED)
            self->FQueue.Ended();
        self->WatchForAnAnswer(e);
        if (self->RefusedByTheEngine(view, e))
            return;
        if (self->FReplaying || !self->FEvents)
            return;
        std::string url = webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "";
        if (e == WEBKIT_LOAD_COMMITTED)
            self->RaiseCommitted(url);
        else if (e == WEBKIT_LOAD_FINISHED)
            self->RaiseFinished(url);
    }

    // load-failed is raised for the view's top page only: a picture, a script or a frame
    // that fails inside a page shows no error page.
    static gboolean OnLoadFailed(WebKitWebView *, WebKitLoadEvent, const char *uri, GError *error,
                                 TBrowserPeer *self) {
        const std::optional<TLoadFailure> failure =
            FailureOf(error, std::exchange(self->FTlsProblems, GTlsCertificateFlags(0)));
        if (!failure)
            return FALSE;
        return self->TellLoadFailed(uri ? uri : "", *failure) ? TRUE : FALSE;
    }
    // True when the program shows a page of its own for it, under the failing address, as
    // the engine's own error page would stand.
    bool TellLoadFailed(const std::string &url, TLoadFailure failure) {
        const std::optional<std::string> page = RaiseLoadFailed(url, failure);
        if (!page)
            return false;
        webkit_web_view_load_alternate_html(FView, page->c_str(), url.c_str(), nullptr);
        return true;
    }
    // The certificate's problems, kept for the load-failed that follows. The load is never
    // let through: returning false lets it fail.
    static gboolean OnTlsErrors(WebKitWebView *, const char *, GTlsCertificate *,
                                GTlsCertificateFlags problems, TBrowserPeer *self) {
        self->FTlsProblems = GTlsCertificateFlags(problems | G_TLS_CERTIFICATE_GENERIC_ERROR);
        return FALSE;
    }
    // Some loads the engine refuses by itself without a failure: a port that browsers never
    // connect to (such as 9) commits an empty page in place of the address asked for. That is
    // told as a refused load, so the box never stays blank.
    bool RefusedByTheEngine(WebKitWebView *view, WebKitLoadEvent e) {
        const char *now = webkit_web_view_get_uri(view);
        if (e == WEBKIT_LOAD_STARTED || e == WEBKIT_LOAD_REDIRECTED) {
            FAskedFor = now ? now : "";
            return false;
        }
        if (e != WEBKIT_LOAD_COMMITTED)
            return false;
        const std::string asked = std::exchange(FAskedFor, std::string());
        if (FReplaying || asked.empty() || asked == "about:blank" ||
            g_strcmp0(now, "about:blank") != 0)
            return false;
        return TellLoadFailed(asked, TLoadFailure::Refused);
    }

    // Ends the view's frozen web process (shared with the program's other views, which are
    // frozen with it and come back by the crash rule) so that the next load starts at once in
    // a new one.
    void EndFrozenPage() {
        for (guint *timer : {&FHangTimer, &FNoAnswerTimer})
            if (*timer) {
                g_source_remove(*timer);
                *timer = 0;
            }
        FCommitted = false;
        FReplaying = false;
        FQueue.Clear();
        FEndingFrozenPage = true;
        webkit_web_view_terminate_web_process(FView);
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
        // Reported as a failed load, so the error page shows under the address.
        GError *error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "The server did not answer");
        gboolean handled = FALSE;
        g_signal_emit_by_name(self->FView, "load-failed", WEBKIT_LOAD_STARTED, uri.c_str(), error,
                              &handled);
        g_error_free(error);
        return G_SOURCE_REMOVE;
    }

    static void OnProcessTerminated(WebKitWebView *, WebKitWebProcessTerminationReason reason,
                                    TBrowserPeer *self) {
        if (self->FView == WebKitFirstView())
            WebKitOpenFirstPageGate();
        // A frozen page this view ended to load another is no crash: the load asked for is
        // already under way.
        if (std::exchange(self->FEndingFrozenPage, false) &&
            reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
            return;
        for (guint *timer : {&self->FHangTimer, &self->FNoAnswerTimer})
            if (*timer) {
                g_source_remove(*timer);
                *timer = 0;
            }
        self->FCommitted = false;
        self->FReplaying = false;
        self->FQueue.Clear();
        self->Raise([&] { self->FEvents->ProcessEnded(); });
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
        // A load asked for and not begun: the player (F5) or the program wants another page,
        // and the frozen one would never let it start. Nothing of it is left to wait for.
        if (self->FWaiting) {
            const TWebRequest again = *std::exchange(self->FWaiting, std::nullopt);
            self->Navigate(again);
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
    //
    // A page made invisible (the game window's, from its show at a hand-off until the game
    // page has loaded) is not drawn at all: nothing of it would be seen, and the engine's
    // paint of a view just shown at a new size waits the same way for the web process, which
    // is busy starting the page just asked for. It is drawn when it is made visible, by then
    // long after the process has drawn its frame at the view's size.
    static void OnMap(GtkWidget *, TBrowserPeer *self) {
        self->FJustShown = self->FPageVisible;
        self->FDrawnSinceShown = false;
    }
    static gboolean OnDraw(GtkWidget *, cairo_t *, TBrowserPeer *self) {
        if (!self->FPageVisible) {
            self->FJustShown = false;
            return TRUE;
        }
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

    // The engine's default makes the toplevel full screen, as the window around the view
    // asks too, once it has put its own title bar and frame away.
    static gboolean OnEnterFullScreen(WebKitWebView *, TBrowserPeer *self) {
        self->FPageFullScreen = true;
        if (self->FEvents)
            self->Raise([&] { self->FEvents->PageFullScreenChanged(true); });
        return FALSE;
    }
    static gboolean OnLeaveFullScreen(WebKitWebView *, TBrowserPeer *self) {
        self->FPageFullScreen = false;
        if (self->FEvents)
            self->Raise([&] { self->FEvents->PageFullScreenChanged(false); });
        return FALSE;
    }
    // A Ctrl+wheel turn over the view; the page has it next, and the wheel script reports
    // whether the page left it alone.
    static gboolean OnScroll(GtkWidget *, GdkEventScroll *e, TBrowserPeer *self) {
        if (e->state & GDK_CONTROL_MASK)
            self->FWheelGate.Turned(std::uint64_t(g_get_monotonic_time() / 1000));
        return FALSE;
    }

    static void OnTitle(WebKitWebView *view, GParamSpec *, TBrowserPeer *self) {
        const char *t = webkit_web_view_get_title(view);
        std::string title = t ? t : "";
        self->Raise([&] { self->FEvents->TitleChange(title); });
    }

    WebKitWebView *FView;
    TFrameTracker FFrames;
    TReportBudget FReportBudget;
    bool FCommitted = false;
    bool FReplaying = false;
    bool FPageVisible = true;
    GTlsCertificateFlags FTlsProblems{}; // of the certificate the load now failing came with
    std::string FAskedFor;               // the address the top page's load under way asked for
    std::optional<TWebRequest> FWaiting; // a load the program asked for that has not started
    bool FEndingFrozenPage = false;      // the view ended its frozen process itself
    bool FEarlyBlank = false; // the blank page the first view starts on, until the next request
    TPageQueue FQueue;
    guint FNoAnswerTimer = 0;
    guint FHangTimer = 0;
    bool FJustShown = false;       // mapped, its first draw still to come
    bool FDrawnSinceShown = false; // a frame of the web process has been drawn since
    guint FLateFrameTimer = 0;
    bool FPageFullScreen = false; // the page's element fills the view
    TWheelZoomGate FWheelGate;
};

} // namespace

namespace {

GtkWidget *WithSettings(GtkWidget *view) {
    if (!WebKitHasRenderNode())
        webkit_settings_set_hardware_acceleration_policy(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return view;
}

static_assert(std::string_view(kFrameScriptChannel) == "tarvessa",
              "the script-message signal connected in TBrowserPeer names the channel");

// The frame script and its message channel go in before the view's first load (the first
// document of the view must already have the script), in the program's own script world, out
// of the pages' reach. The page's own world gets only the blank page's writing rule.
GtkWidget *WithContent(GtkWidget *view) {
    WebKitUserContentManager *ucm = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    webkit_user_content_manager_register_script_message_handler_in_world(ucm, kFrameScriptChannel,
                                                                         kFrameScriptWorld);
    WebKitUserScript *script = webkit_user_script_new_for_world(
        FrameScript().data(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kFrameScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
    WebKitUserScript *blank =
        webkit_user_script_new(BlankPageScript().data(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, blank);
    webkit_user_script_unref(blank);
    return view;
}

GtkWidget *NewView() {
    if (!WebKitFirstView()) {
        GtkWidget *view =
            WithContent(WithSettings(webkit_web_view_new_with_context(SharedWebContext())));
        WebKitSetFirstView(WEBKIT_WEB_VIEW(view));
        // The first view starts on its blank page at once. Its first load is what starts the
        // network and web processes, about half a second of work that then runs alongside
        // the rest of the program's start instead of after it.
        webkit_web_view_load_uri(WebKitFirstView(), "about:blank");
        return view;
    }
    // A manager of its own: the script-message channel and the frame script stay per view,
    // so one view never hears another's reports.
    WebKitUserContentManager *ucm = webkit_user_content_manager_new();
    GtkWidget *view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", WebKitFirstView(),
                                "user-content-manager", ucm, nullptr));
    g_object_unref(ucm);
    return WithContent(WithSettings(view));
}

// The first view when it was made before any browser control asked for one; the next control
// takes it.
GtkWidget *gStartedView = nullptr;

} // namespace

void StartWebEngine() {
    if (WebKitFirstView()) // a started view is the first view, and held, so this covers it too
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

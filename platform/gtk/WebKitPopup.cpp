#include "platform/gtk/WebKitPopup.h"

#include "platform/Windows.h"
#include "platform/gtk/WebKitDialogs.h"
#include "platform/gtk/WebKitProfile.h"
#include "platform/web/CrashRecovery.h"
#include "platform/web/FramePolicy.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/PopupGate.h"
#include "platform/web/Site.h"
#include "platform/web/WebRequest.h"

namespace {

constexpr const char *kPopupGate = "tarvessa-popup-gate";

gboolean OnPlayerInput(GtkWidget *, GdkEvent *, TPopupGate *gate) {
    gate->PlayerInput(GetTickCount());
    return FALSE;
}

// The player's presses in the view, which its page's new windows are counted against.
void WatchPlayerInput(GtkWidget *view) {
    auto *gate = new TPopupGate;
    g_object_set_data_full(G_OBJECT(view), kPopupGate, gate,
                           [](gpointer p) { delete static_cast<TPopupGate *>(p); });
    g_signal_connect(view, "button-press-event", G_CALLBACK(OnPlayerInput), gate);
    g_signal_connect(view, "key-press-event", G_CALLBACK(OnPlayerInput), gate);
}

// A plain browser window for pages that ask for a new window. It shares the launcher's
// web context (and so its cookies), is not tracked by the program, and closes itself.
class TPopupWindow {
    static constexpr const char *kFromLink = "tarvessa-from-link";
    static constexpr const char *kOpenerWidth = "tarvessa-opener-width";
    static constexpr const char *kOpenerHeight = "tarvessa-opener-height";
    static constexpr const char *kRoot = "tarvessa-root-view";
    static constexpr const char *kForeign = "tarvessa-shows-another-site";

public:
    static GtkWidget *Create(WebKitWebView *related, WebKitNavigationAction *action) {
        // The opener's process, cookies and settings, but a content manager of its own: a
        // page's window gets neither the program's frame script nor its message channel,
        // which would let the page in it speak for the login page.
        WebKitUserContentManager *ucm = webkit_user_content_manager_new();
        GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                  "user-content-manager", ucm, "settings",
                                                  webkit_web_view_get_settings(related), nullptr));
        g_object_unref(ucm);
        // A link with a target asks for no size, whatever the engine's window properties hold.
        if (action && webkit_navigation_action_get_navigation_type(action) ==
                          WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
            g_object_set_data(G_OBJECT(view), kFromLink, GINT_TO_POINTER(1));
        // A window.open without a size gets the opener's window size from the engine; that
        // size is remembered here so that it is not taken for one the page asked for.
        GtkWidget *opener = gtk_widget_get_toplevel(GTK_WIDGET(related));
        if (opener && GTK_IS_WINDOW(opener)) {
            int w = 0, h = 0;
            gtk_window_get_size(GTK_WINDOW(opener), &w, &h);
            g_object_set_data(G_OBJECT(view), kOpenerWidth, GINT_TO_POINTER(w));
            g_object_set_data(G_OBJECT(view), kOpenerHeight, GINT_TO_POINTER(h));
        }
        // Which of the program's views the window goes back to, through any windows between.
        gpointer root = g_object_get_data(G_OBJECT(related), kRoot);
        g_object_set_data(G_OBJECT(view), kRoot, root ? root : related);
        WebKitAttachPageDialogs(WEBKIT_WEB_VIEW(view));
        g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
        g_signal_connect(view, "destroy", G_CALLBACK(OnDestroy), nullptr);
        g_signal_connect(view, "ready-to-show", G_CALLBACK(OnReady), nullptr);
        g_signal_connect(view, "close", G_CALLBACK(OnClose), nullptr);
        g_signal_connect(view, "decide-policy", G_CALLBACK(OnPolicy), nullptr);
        g_signal_connect(view, "create", G_CALLBACK(OnCreate), nullptr);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), nullptr);
        // Full screen is the game's alone. The engine also fails a while after a view that had
        // a page in full screen is destroyed, and a page's window is destroyed when it closes.
        g_signal_connect(view, "enter-fullscreen", G_CALLBACK(RefuseFullScreen), nullptr);
        return view;
    }

    // At most one window for each press of the player's, none for a script without one: a
    // page cannot bury the desktop in windows (see TPopupGate). A window refused is null to
    // the page, as a browser's pop-up blocker answers.
    static gboolean RefuseFullScreen(WebKitWebView *, gpointer) { return TRUE; }

    static GtkWidget *OnCreate(WebKitWebView *view, WebKitNavigationAction *action, gpointer) {
        auto *gate = static_cast<TPopupGate *>(g_object_get_data(G_OBJECT(view), kPopupGate));
        const bool gesture = action && webkit_navigation_action_is_user_gesture(action);
        if (!gate || !gate->MayOpen(gesture, GetTickCount()))
            return nullptr;
        GtkWidget *created = Create(view, action);
        WatchPlayerInput(created);
        return created;
    }

    // How many windows that pages of the view opened show another site's page now.
    static constexpr const char *kForeignCount = "tarvessa-windows-of-other-sites";
    static int ForeignWindows(WebKitWebView *root) {
        return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(root), kForeignCount));
    }

private:
    static void SetForeign(WebKitWebView *view, bool foreign) {
        if (foreign == bool(g_object_get_data(G_OBJECT(view), kForeign)))
            return;
        g_object_set_data(G_OBJECT(view), kForeign, GINT_TO_POINTER(foreign ? 1 : 0));
        auto *root = static_cast<WebKitWebView *>(g_object_get_data(G_OBJECT(view), kRoot));
        if (root)
            g_object_set_data(G_OBJECT(root), kForeignCount,
                              GINT_TO_POINTER(ForeignWindows(root) + (foreign ? 1 : -1)));
    }
    // A window showing another site's page could navigate the login page behind the frame
    // script's back (a window may change its opener's address); the login page's own view
    // keeps count, and forgets the window when it closes.
    static void OnLoadChanged(WebKitWebView *view, WebKitLoadEvent e, gpointer) {
        if (e != WEBKIT_LOAD_COMMITTED)
            return;
        auto *root = static_cast<WebKitWebView *>(g_object_get_data(G_OBJECT(view), kRoot));
        const char *here = webkit_web_view_get_uri(view);
        const char *login = root ? webkit_web_view_get_uri(root) : nullptr;
        SetForeign(view, !SameSite(here ? here : "", login ? login : ""));
    }
    static void OnDestroy(GtkWidget *view, gpointer) { SetForeign(WEBKIT_WEB_VIEW(view), false); }
    static void OnReady(WebKitWebView *view, gpointer) {
        GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        WebKitWindowProperties *p = webkit_web_view_get_window_properties(view);
        GdkRectangle g{0, 0, 0, 0};
        webkit_window_properties_get_geometry(p, &g);
        TPopupRequest asked;
        auto data = [&](const char *key) {
            return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), key));
        };
        const bool openersSize = g.width == data(kOpenerWidth) && g.height == data(kOpenerHeight);
        if (!data(kFromLink) && !openersSize && g.width > 0 && g.height > 0) {
            asked.Width = g.width;
            asked.Height = g.height;
            if (g.x || g.y) {
                asked.Left = g.x;
                asked.Top = g.y;
            }
        }
        const TRect b = PopupBounds(asked, GetWorkArea());
        gtk_window_set_default_size(GTK_WINDOW(win), b.Width(), b.Height());
        // A window that asked for no place goes where the desktop puts new windows, as a
        // browser's new windows do; the window manager keeps it on the screen.
        if (asked.Left)
            gtk_window_move(GTK_WINDOW(win), b.Left, b.Top);
        gtk_window_set_resizable(GTK_WINDOW(win), webkit_window_properties_get_resizable(p));
        g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), win);
        gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
        gtk_widget_show_all(win);
    }
    // The window shares its web process with the program's own views, so a crash there empties
    // it too. It comes back by the browser control's rule; where that rule would show a page of
    // our own, a popup is left empty for the player to close instead.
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
        if (!WebKitHandOverForeignScheme(
                uri, d, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? view : nullptr))
            return FALSE;
        // A window opened only for that address has nothing to show.
        if (!webkit_web_view_get_uri(view) || g_strcmp0(webkit_web_view_get_uri(view), "") == 0)
            webkit_web_view_try_close(view);
        return TRUE;
    }
};

} // namespace

bool WebKitOtherSitesWindowOpen(WebKitWebView *view) {
    return TPopupWindow::ForeignWindows(view) > 0;
}

void WebKitProgramActsForThePlayer(WebKitWebView *view) {
    if (auto *gate = static_cast<TPopupGate *>(g_object_get_data(G_OBJECT(view), kPopupGate)))
        gate->PlayerInput(GetTickCount());
}

void WebKitOpenNewWindowsAsPopups(WebKitWebView *view) {
    WatchPlayerInput(GTK_WIDGET(view));
    g_signal_connect(view, "create", G_CALLBACK(TPopupWindow::OnCreate), nullptr);
}

bool WebKitHandOverForeignScheme(const char *uri, WebKitPolicyDecision *d,
                                 WebKitWebView *newWindowOf) {
    if (!uri || IsWebScheme(uri))
        return false;
    // A new window for another program counts as a window: one per press, as in OnCreate.
    bool mayStart = !IsOwnProtocol(uri);
    if (mayStart && newWindowOf) {
        auto *gate =
            static_cast<TPopupGate *>(g_object_get_data(G_OBJECT(newWindowOf), kPopupGate));
        WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(d));
        mayStart =
            gate && gate->MayOpen(a && webkit_navigation_action_is_user_gesture(a), GetTickCount());
    }
    if (mayStart)
        LaunchDefaultForUri(uri);
    webkit_policy_decision_ignore(d);
    return true;
}

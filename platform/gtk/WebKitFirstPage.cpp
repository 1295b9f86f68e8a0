/*
 * Queues load callbacks until a one-way gate opens, then runs them in the order they were queued.
 * Callers test WebKitBlankWaitsForFirstPage before queuing; opening comes from a caller or from
 * the timer that the first waiter starts.
 */
#include "platform/gtk/WebKitFirstPage.h"

#include "platform/gtk/GtkPeer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

WebKitWebView *gFirstView = nullptr;

struct TWaiter {
    void *Waiter;
    void (*Load)(void *waiter);
};

struct TFirstPageGate {
    bool Open = false;
    std::vector<TWaiter> Waiting;
    guint Timer = 0;
};
TFirstPageGate gGate;

gboolean OnGateTimeout(gpointer) {
    // Zeroed first so that opening the gate skips g_source_remove; the return value ends this
    // source.
    gGate.Timer = 0;
    WebKitOpenFirstPageGate();
    return G_SOURCE_REMOVE;
}

} // namespace

WebKitWebView *WebKitFirstView() {
    return gFirstView;
}

void WebKitSetFirstView(WebKitWebView *view) {
    gFirstView = view;
    // GLib nulls gFirstView when the view is finalized, and from then on no blank page is told to
    // wait.
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer *>(&gFirstView));
}

bool WebKitBlankWaitsForFirstPage(WebKitWebView *view) {
    return !gGate.Open && gFirstView && view != gFirstView;
}

void WebKitWaitForFirstPage(void *waiter, void (*load)(void *waiter)) {
    if (std::none_of(gGate.Waiting.begin(), gGate.Waiting.end(),
                     [&](const TWaiter &w) { return w.Waiter == waiter; }))
        gGate.Waiting.push_back({waiter, load});
    // One timer serves the whole queue: a waiter joining 2 seconds after the first waits about 1
    // more, not 3.
    if (!gGate.Timer)
        gGate.Timer = g_timeout_add_seconds(kFirstPageLongestWaitSeconds, OnGateTimeout, nullptr);
}

void WebKitStopWaitingForFirstPage(void *waiter) {
    std::erase_if(gGate.Waiting, [&](const TWaiter &w) { return w.Waiter == waiter; });
}

void WebKitOpenFirstPageGate() {
    if (gGate.Open)
        return;
    // Set before the loads run, so a load that asks again is not told to wait.
    gGate.Open = true;
    GtkPaintHiddenWindowsWhenIdle();
    if (gGate.Timer) {
        g_source_remove(gGate.Timer);
        gGate.Timer = 0;
    }
    // Moved out so that a load which queues or withdraws a waiter cannot alter the vector being
    // walked.
    std::vector<TWaiter> waiting = std::move(gGate.Waiting);
    gGate.Waiting.clear();
    for (const TWaiter &w : waiting)
        w.Load(w.Waiter);
}

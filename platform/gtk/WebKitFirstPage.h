#pragma once
// The program's first web view, and the gate that holds other views' blank pages back while
// it brings up the web process and its first real page. Toolkit code only.
//
// Implements: the first view, known while it lives (later views are made related to it, so
// every view shows its pages from one web process); a blank page asked for by another view
// waits behind the gate, and loads when the gate opens; the gate opens when the first view
// has finished a page that is not blank, when its process ends, when it is gone, and at the
// latest after kFirstPageLongestWaitSeconds; opening it lets hidden windows that hold a page be
// painted ahead (GtkPaintHiddenWindowsWhenIdle). It opens once per run: it is about start-up only.
// Does not yet: hold back anything but plain blank pages (every other request goes at once).

#include "platform/gtk/Compat.h"

// While the first view brings up the web process and its first real page, a blank page asked
// for by any other view waits: a window not yet in use shows nothing either way, and making a
// second page inside the starting process holds up the page the player is waiting for. A
// first view that only ever shows a blank page, or a site slow to answer, holds the others up
// no longer than this.
inline constexpr guint kFirstPageLongestWaitSeconds = 3;

// The program's first view while it lives, else null. Each further process costs tens of
// megabytes and a start of its own, and one site's pages need no more than one.
WebKitWebView *WebKitFirstView();
// Makes the view the first view, until it is finalized.
void WebKitSetFirstView(WebKitWebView *view);

// Whether a plain blank page asked for in this view must wait for the first page.
bool WebKitBlankWaitsForFirstPage(WebKitWebView *view);
// Queues the waiter's blank page (once, however often it asks): load(waiter) runs when the
// gate opens.
void WebKitWaitForFirstPage(void *waiter, void (*load)(void *waiter));
// The waiter no longer wants its blank page (it asked for something else, or is going).
void WebKitStopWaitingForFirstPage(void *waiter);
// Opens the gate; once open it stays so.
void WebKitOpenFirstPageGate();

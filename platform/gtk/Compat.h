#pragma once
// GTK and WebKitGTK version differences live here, and nowhere else.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// The 4.1 API still hands script messages over as a JavascriptResult, which later
// versions deprecate in favour of a plain JSCValue.
inline JSCValue *CompatScriptMessageValue(gpointer result) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult *>(result));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

inline GdkMonitor *CompatPrimaryMonitor() {
    GdkDisplay *display = gdk_display_get_default();
    GdkMonitor *m = gdk_display_get_primary_monitor(display);
    return m ? m : gdk_display_get_monitor(display, 0);
}

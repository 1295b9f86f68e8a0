#pragma once
// GTK and WebKitGTK version differences live here, and nowhere else.
//
// Implements: script-message values of the 4.1 API; the primary monitor with a fallback to
// the first; fixed line pitches for layouts and labels (Pango 1.50 on, ignored before); the
// focus chain of a container; the deprecated status icon GTK 3 keeps for XEmbed trays.
// Does not yet: GTK 4 or the WebKitGTK 6.0 API.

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

// Lines of a layout at a fixed pitch in pixels. Pango takes an absolute line height from 1.50
// on; older ones keep the font's own.
inline void CompatSetLineHeight(PangoLayout *layout, int pixels) {
#if PANGO_VERSION_CHECK(1, 50, 0)
    PangoAttrList *attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(pixels * PANGO_SCALE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
#else
    (void)layout;
    (void)pixels;
#endif
}

// The order the focus goes round a container's children. GTK 3 deprecates it without a
// replacement short of overriding the container's focus handler.
inline void CompatSetFocusChain(GtkContainer *container, GList *chain) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(container, chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// A label's lines at a fixed pitch in pixels, where Pango can set one.
inline void CompatSetLabelLineHeight(GtkLabel *label, int pixels) {
#if PANGO_VERSION_CHECK(1, 50, 0)
    PangoAttrList *attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(pixels * PANGO_SCALE));
    gtk_label_set_attributes(label, attrs);
    pango_attr_list_unref(attrs);
#else
    (void)label;
    (void)pixels;
#endif
}

// GtkStatusIcon is deprecated since GTK 3.14 but remains GTK 3's only way onto an XEmbed
// system tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
inline GtkStatusIcon *CompatStatusIconNew() {
    return gtk_status_icon_new();
}
inline void CompatStatusIconSetVisible(GtkStatusIcon *i, gboolean v) {
    gtk_status_icon_set_visible(i, v);
}
inline void CompatStatusIconSetPixbuf(GtkStatusIcon *i, GdkPixbuf *p) {
    gtk_status_icon_set_from_pixbuf(i, p);
}
inline void CompatStatusIconSetTooltip(GtkStatusIcon *i, const char *text) {
    gtk_status_icon_set_has_tooltip(i, text && *text);
    if (text && *text)
        gtk_status_icon_set_tooltip_text(i, text);
}
inline gboolean CompatStatusIconIsEmbedded(GtkStatusIcon *i) {
    return gtk_status_icon_is_embedded(i);
}
G_GNUC_END_IGNORE_DEPRECATIONS

// Turns one of the engine's feature switches on or off for the views using these settings,
// naming it by its identifier. Features are switchable from 2.42 on; before that, and for an
// identifier the engine does not list, nothing changes and false comes back.
inline bool CompatSetFeatureEnabled(WebKitSettings *settings, const char *identifier, bool on) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
    WebKitFeatureList *all = webkit_settings_get_all_features();
    bool found = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(all) && !found; ++i) {
        WebKitFeature *feature = webkit_feature_list_get(all, i);
        if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
            webkit_settings_set_feature_enabled(settings, feature, on);
            found = true;
        }
    }
    webkit_feature_list_unref(all);
    return found;
#else
    (void)settings;
    (void)identifier;
    (void)on;
    return false;
#endif
}

#include "platform/gtk/GtkFonts.h"

#include <cstdlib>
#include <map>
#include <string>

// One style class per font, registered once for the whole screen, so that a widget and the
// widgets inside it (a check box's label, a list's lines) all draw with it.
void ApplyGtkFont(GtkWidget *widget, const TFont &font) {
    static std::map<std::string, std::string> classes;
    const std::string key = font.Name + "/" + std::to_string(std::abs(font.Height));
    auto it = classes.find(key);
    if (it == classes.end()) {
        std::string cls = "tarvessa-font-" + std::to_string(classes.size());
        std::string css = "." + cls + ", ." + cls + " * { font-family: \"" + font.Name +
                          "\", \"Noto Sans CJK SC\", sans-serif; font-size: " +
                          std::to_string(std::abs(font.Height)) + "px; }";
        GtkCssProvider *provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                  GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(provider);
        it = classes.emplace(key, cls).first;
    }
    GtkStyleContext *ctx = gtk_widget_get_style_context(widget);
    for (const auto &[k, cls] : classes)
        gtk_style_context_remove_class(ctx, cls.c_str());
    gtk_style_context_add_class(ctx, it->second.c_str());
}

PangoFontDescription *NewFontDescription(const TFont &font) {
    // The designs name a Windows face; the CJK family behind it keeps Chinese captions legible.
    std::string family = font.Name + ", Noto Sans CJK SC, sans-serif";
    PangoFontDescription *desc = pango_font_description_from_string(family.c_str());
    pango_font_description_set_absolute_size(desc, std::abs(font.Height) * PANGO_SCALE);
    return desc;
}

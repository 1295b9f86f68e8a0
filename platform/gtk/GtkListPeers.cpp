// Check boxes, list boxes and design fonts for native widgets.

#include "platform/CheckBox.h"
#include "platform/Forms.h"
#include "platform/ListBox.h"
#include "platform/gtk/GtkPeers.h"

#include <cstdlib>
#include <map>
#include <string>

// One style class per font, registered once for the whole screen, so that a widget and the
// widgets inside it (a check box's label, a list's lines) all draw with it.
void ApplyGtkFont(GtkWidget *widget, const TFont &font) {
    static std::map<std::string, std::string> classes;
    // The absolute height goes into the key, so heights of -12 and 12 share one class, while the
    // same face at another size gets its own.
    const std::string key = font.Name + "/" + std::to_string(std::abs(font.Height));
    auto it = classes.find(key);
    if (it == classes.end()) {
        // Entries are never erased, so the map's size before insertion is an unused number: the
        // first font gets tarvessa-font-0, the second tarvessa-font-1.
        std::string cls = "tarvessa-font-" + std::to_string(classes.size());
        std::string css = "." + cls + ", ." + cls + " * { font-family: \"" + font.Name +
                          "\", \"Noto Sans CJK SC\", sans-serif; font-size: " +
                          std::to_string(std::abs(font.Height)) + "px; }";
        GtkCssProvider *provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                  GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // The screen holds its own reference to the provider, so the rules stay in force after
        // this one is dropped.
        g_object_unref(provider);
        it = classes.emplace(key, cls).first;
    }
    GtkStyleContext *ctx = gtk_widget_get_style_context(widget);
    // A widget may still carry the class of an earlier font. With two of them on it, the order of
    // the providers would decide the look rather than the latest call. Removing a class the widget
    // lacks does nothing.
    for (const auto &[k, cls] : classes)
        gtk_style_context_remove_class(ctx, cls.c_str());
    gtk_style_context_add_class(ctx, it->second.c_str());
}

namespace {

class TGtkCheckBoxPeer final : public TGtkPeer {
public:
    explicit TGtkCheckBoxPeer(TCheckBox *box)
        : TGtkPeer(box, gtk_check_button_new_with_label(""), nullptr), FBox(box) {
        g_signal_connect(Outer(), "toggled", G_CALLBACK(OnToggled), this);
    }
    void SetText(const std::string &text) override {
        gtk_button_set_label(GTK_BUTTON(Outer()), text.c_str());
    }
    // GTK emits "toggled" when this changes the state, so a change made by the program reaches
    // FBox through OnToggled just as a click does. Setting the state it already has emits nothing.
    void SetChecked(bool checked) override {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Outer()), checked);
    }

private:
    static void OnToggled(GtkToggleButton *b, TGtkCheckBoxPeer *self) {
        const bool active = gtk_toggle_button_get_active(b);
        Application->SafeCall([&] { self->FBox->Toggled(active); });
    }
    TCheckBox *FBox;
};

// A scrolled list of one-line labels at a fixed pitch.
class TGtkListBoxPeer final : public TGtkPeer {
public:
    explicit TGtkListBoxPeer(TListBox *list)
        : TGtkPeer(list, gtk_scrolled_window_new(nullptr, nullptr), nullptr),
          FList(gtk_list_box_new()) {
        GtkScrolledWindow *sw = GTK_SCROLLED_WINDOW(Outer());
        gtk_scrolled_window_set_policy(sw, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(sw, GTK_SHADOW_IN);
        gtk_list_box_set_selection_mode(GTK_LIST_BOX(FList), GTK_SELECTION_SINGLE);
        // The rows are exactly as tall as the design's item height: no theme padding.
        static GtkCssProvider *rows = [] {
            // Runs for the first list box only; the static keeps the provider, and later lists
            // just take the style class.
            GtkCssProvider *p = gtk_css_provider_new();
            gtk_css_provider_load_from_data(p, ".tarvessa-list row { padding: 0; min-height: 0; }",
                                            -1, nullptr);
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                      GTK_STYLE_PROVIDER(p),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            return p;
        }();
        (void)rows;
        gtk_style_context_add_class(gtk_widget_get_style_context(FList), "tarvessa-list");
        // A list box cannot scroll by itself, so GTK puts a viewport between it and the scrolled
        // window: FList's parent is not Outer().
        gtk_container_add(GTK_CONTAINER(Outer()), FList);
        gtk_widget_show(FList);
        // SetFocus and Focused then act on the list instead of the scrolled window around it.
        FFocusTarget = FList;
    }
    void AddItem(const std::string &text) override {
        GtkWidget *label = gtk_label_new(text.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_widget_set_margin_start(label, 2);
        if (FItemHeight > 0) {
            // Lines sit at the list's own pitch rather than the font's.
            CompatSetLabelLineHeight(GTK_LABEL(label), FItemHeight);
            // A size request is only a minimum, and -1 leaves the width to the text.
            gtk_widget_set_size_request(label, -1, FItemHeight);
        }
        gtk_widget_show(label);
        // Position -1 appends. GTK wraps the label in a row of its own, so the list's children are
        // rows, not labels.
        gtk_list_box_insert(GTK_LIST_BOX(FList), label, -1);
    }
    void ClearItems() override {
        // This list is a copy of the children, so rows can be destroyed while walking it; each
        // takes its label along.
        GList *rows = gtk_container_get_children(GTK_CONTAINER(FList));
        for (GList *i = rows; i; i = i->next)
            gtk_widget_destroy(GTK_WIDGET(i->data));
        g_list_free(rows);
    }
    // Read only by AddItem, so it must be set before the lines are added; existing lines keep
    // their height.
    void SetItemHeight(int height) override { FItemHeight = height; }

private:
    GtkWidget *FList;
    // Zero leaves each line at the height its font asks for.
    int FItemHeight = 0;
};

} // namespace

// The cast is unchecked: CreateGtkPeer picks this function by peer kind, and the control must
// really be a TCheckBox.
std::unique_ptr<IControlPeer> CreateCheckBoxPeer(TWinControl *control) {
    return std::make_unique<TGtkCheckBoxPeer>(static_cast<TCheckBox *>(control));
}

std::unique_ptr<IControlPeer> CreateListBoxPeer(TWinControl *control) {
    return std::make_unique<TGtkListBoxPeer>(static_cast<TListBox *>(control));
}

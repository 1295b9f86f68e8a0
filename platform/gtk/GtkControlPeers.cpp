// The peers of the kinds the desktop draws itself: edit boxes, push buttons, check boxes and
// list boxes.

#include "platform/gtk/GtkControlPeers.h"

#include "platform/CheckBox.h"
#include "platform/Forms.h"
#include "platform/ListBox.h"
#include "platform/StdCtrls.h"
#include "platform/gtk/GtkPeer.h"

#include <string>

namespace {

// Wraps GTK widgets as the peers behind the program's edit boxes, push buttons, check boxes and
// list boxes. Calls from a control go straight to its widget, while GTK signals come back through
// static handlers that get the peer as user data and call the control inside
// Application->SafeCall. Edit and check box signals also fire when the program itself changes the
// value, so a setter can call back into the control before it returns. The list box connects no
// signals and only shows rows. The factories at the end are the way in for the rest of the
// backend.
class TGtkEditPeer final : public TGtkPeerOf<IEditPeer> {
public:
    explicit TGtkEditPeer(TEdit *edit) : TGtkPeerOf(edit, gtk_entry_new(), nullptr), FEdit(edit) {
        g_signal_connect(Outer(), "changed", G_CALLBACK(OnChanged), this);
    }
    void SetText(const std::string &text) override {
        gtk_entry_set_text(GTK_ENTRY(Outer()), text.c_str());
    }
    // GTK owns the returned characters and may replace them at the next edit, so the caller is
    // given a copy.
    std::string Text() const override { return gtk_entry_get_text(GTK_ENTRY(Outer())); }

private:
    static void OnChanged(GtkEditable *, TGtkEditPeer *self) {
        // GTK's C code calls this handler, and a C++ exception must not unwind through C frames,
        // so the control is reached through SafeCall.
        Application->SafeCall([&] { self->FEdit->TextChanged(self->Text()); });
    }
    TEdit *FEdit;
};

class TGtkButtonPeer final : public TGtkPeerOf<IButtonPeer> {
public:
    explicit TGtkButtonPeer(TButton *button)
        : TGtkPeerOf(button, gtk_button_new_with_label(""), nullptr), FButton(button) {
        // GTK emits this for keyboard activation as well as for the mouse.
        g_signal_connect(Outer(), "clicked", G_CALLBACK(OnClicked), this);
    }
    void SetText(const std::string &text) override {
        gtk_button_set_label(GTK_BUTTON(Outer()), text.c_str());
    }

private:
    static void OnClicked(GtkButton *, TGtkButtonPeer *self) {
        Application->SafeCall([&] { self->FButton->Click(); });
    }
    TButton *FButton;
};

class TGtkCheckBoxPeer final : public TGtkPeerOf<ICheckBoxPeer> {
public:
    explicit TGtkCheckBoxPeer(TCheckBox *box)
        : TGtkPeerOf(box, gtk_check_button_new_with_label(""), nullptr), FBox(box) {
        g_signal_connect(Outer(), "toggled", G_CALLBACK(OnToggled), this);
    }
    void SetText(const std::string &text) override {
        gtk_button_set_label(GTK_BUTTON(Outer()), text.c_str());
    }
    // GTK emits "toggled" only when the state really changes, so a new value runs OnToggled before
    // this returns and setting the present value does nothing.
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
class TGtkListBoxPeer final : public TGtkPeerOf<IListBoxPeer> {
public:
    explicit TGtkListBoxPeer(TListBox *list)
        : TGtkPeerOf(list, gtk_scrolled_window_new(nullptr, nullptr), nullptr),
          FList(gtk_list_box_new()) {
        GtkScrolledWindow *sw = GTK_SCROLLED_WINDOW(Outer());
        gtk_scrolled_window_set_policy(sw, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(sw, GTK_SHADOW_IN);
        gtk_list_box_set_selection_mode(GTK_LIST_BOX(FList), GTK_SELECTION_SINGLE);
        // The rows are exactly as tall as the design's item height: no theme padding.
        static GtkCssProvider *rows = [] {
            // Built once, when the first list box is made, and kept for the life of the program;
            // adding a provider for each list would pile up identical rules on the screen.
            GtkCssProvider *p = gtk_css_provider_new();
            gtk_css_provider_load_from_data(p, ".tarvessa-list row { padding: 0; min-height: 0; }",
                                            -1, nullptr);
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                      GTK_STYLE_PROVIDER(p),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            return p;
        }();
        (void)rows;
        // The class goes on the inner list because the style rule matches rows beneath it; other
        // lists in the program keep their theme padding.
        gtk_style_context_add_class(gtk_widget_get_style_context(FList), "tarvessa-list");
        // A GtkListBox cannot scroll by itself, so GTK puts a viewport between the two, and the
        // list's direct parent is not Outer().
        gtk_container_add(GTK_CONTAINER(Outer()), FList);
        gtk_widget_show(FList);
        // Keyboard focus belongs on the list inside, not on the scrolled window around it.
        FFocusTarget = FList;
    }
    void AddItem(const std::string &text) override {
        GtkWidget *label = gtk_label_new(text.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_widget_set_margin_start(label, 2);
        // The height is read as each item is added. With 18, the label gets a line pitch of 18 and
        // a minimum height of 18, with its width left natural; with 0 the font decides.
        if (FItemHeight > 0) {
            // Lines sit at the list's own pitch rather than the font's.
            CompatSetLabelLineHeight(GTK_LABEL(label), FItemHeight);
            gtk_widget_set_size_request(label, -1, FItemHeight);
        }
        gtk_widget_show(label);
        // Position -1 appends. GTK wraps the label in a row of its own, so the list's children are
        // rows, not labels.
        gtk_list_box_insert(GTK_LIST_BOX(FList), label, -1);
    }
    void ClearItems() override {
        // This is a separate copy of the child list, so destroying rows while walking it is fine;
        // each row takes its label along, and g_list_free releases only the links.
        GList *rows = gtk_container_get_children(GTK_CONTAINER(FList));
        for (GList *i = rows; i; i = i->next)
            gtk_widget_destroy(GTK_WIDGET(i->data));
        g_list_free(rows);
    }
    // Affects only items added later; rows already in the list keep their height, so set this
    // before filling it.
    void SetItemHeight(int height) override { FItemHeight = height; }

private:
    // The GTK list inside the scrolled window, not the program's TListBox.
    GtkWidget *FList;
    int FItemHeight = 0;
};

} // namespace

// The caller owns the peer, which keeps a plain pointer to its control; the control must therefore
// stay alive as long as the peer's signals can fire.
std::unique_ptr<IEditPeer> GtkCreateEditPeer(TEdit *edit) {
    return std::make_unique<TGtkEditPeer>(edit);
}

std::unique_ptr<IButtonPeer> GtkCreateButtonPeer(TButton *button) {
    return std::make_unique<TGtkButtonPeer>(button);
}

std::unique_ptr<ICheckBoxPeer> GtkCreateCheckBoxPeer(TCheckBox *box) {
    return std::make_unique<TGtkCheckBoxPeer>(box);
}

std::unique_ptr<IListBoxPeer> GtkCreateListBoxPeer(TListBox *list) {
    return std::make_unique<TGtkListBoxPeer>(list);
}

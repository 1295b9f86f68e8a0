// Popup menus: a GtkMenu built from the menu's items for each popup and dropped when it closes.

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/gtk/GtkCommands.h"

#include <vector>

namespace {

guint KeyvalOf(int vk) {
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return GDK_KEY_F1 + guint(vk - VK_F1);
    if (vk >= 'A' && vk <= 'Z')
        return GDK_KEY_A + guint(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return GDK_KEY_0 + guint(vk - '0');
    return 0;
}

struct TPendingClick {
    TMenuItem *Item;
};

// The item's handler runs from the loop once the menu is gone, so a handler that opens a
// modal dialog or ends the program does so from a quiet loop.
gboolean RunClick(gpointer data) {
    auto *pending = static_cast<TPendingClick *>(data);
    if (Application)
        Application->SafeCall([&] { pending->Item->Click(); });
    delete pending;
    return G_SOURCE_REMOVE;
}

void OnActivate(GtkMenuItem *, TMenuItem *item) {
    g_idle_add(RunClick, new TPendingClick{item});
}

gboolean DestroyLater(gpointer menu) {
    gtk_widget_destroy(GTK_WIDGET(menu));
    return G_SOURCE_REMOVE;
}

void OnDeactivate(GtkMenuShell *menu, gpointer) {
    // Activation comes after deactivation: the widget must outlive this signal.
    g_idle_add(DestroyLater, menu);
}

} // namespace

void GtkPopupMenu(TPopupMenu &menu, int x, int y) {
    GtkWidget *m = gtk_menu_new();
    for (TMenuItem *item : menu.Items) {
        if (IsMenuSeparator(item->Caption)) {
            gtk_menu_shell_append(GTK_MENU_SHELL(m), gtk_separator_menu_item_new());
            continue;
        }
        // A choice's item shows its state; it is set before the click is connected, so only
        // the player's own click runs the handler.
        GtkWidget *mi = item->CheckItem ? gtk_check_menu_item_new_with_label(item->Caption.c_str())
                                        : gtk_menu_item_new_with_label(item->Caption.c_str());
        if (item->CheckItem)
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(mi), item->Checked);
        if (const guint key = KeyvalOf(item->ShortCut & 0xFF)) {
            guint mods = 0;
            if (item->ShortCut & scCtrl)
                mods |= GDK_CONTROL_MASK;
            if (item->ShortCut & scShift)
                mods |= GDK_SHIFT_MASK;
            if (item->ShortCut & scAlt)
                mods |= GDK_MOD1_MASK;
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(mi))), key,
                                      GdkModifierType(mods));
        }
        g_signal_connect(mi, "activate", G_CALLBACK(OnActivate), item);
        gtk_menu_shell_append(GTK_MENU_SHELL(m), mi);
    }
    g_signal_connect(m, "deactivate", G_CALLBACK(OnDeactivate), nullptr);
    gtk_widget_show_all(m);
    GdkRectangle at{x, y, 1, 1};
    GdkWindow *root = gdk_screen_get_root_window(gdk_screen_get_default());
    // Placed exactly there: the menu may only slide back onto the screen near an edge.
    g_object_set(m, "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);
    GdkEvent *trigger = gtk_get_current_event();
    gtk_menu_popup_at_rect(GTK_MENU(m), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           trigger);
    if (trigger)
        gdk_event_free(trigger);
}

/*
 * A recorded press is copied into a pending move on request, and Follow then drops that move or
 * turns it into one desktop drag; a null window means nothing is pending.
 */
#include "platform/gtk/GtkDrag.h"

#include <cstdlib>

void TGtkDrag::Follow(const GdkEvent *event) {
    if (!FPendingMove.window)
        return;
    if (event->type == GDK_BUTTON_RELEASE) {
        FPendingMove = {};
        return;
    }
    if (event->type != GDK_MOTION_NOTIFY)
        return;
    // The button masks are consecutive bits, so button 3 shifts by two and gives GDK_BUTTON3_MASK.
    const guint held = GDK_BUTTON1_MASK << (FPendingMove.button - 1);
    if (!(event->motion.state & held)) {
        FPendingMove = {};
        return;
    }
    int threshold = 8;
    g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &threshold, nullptr);
    // Each axis is tested alone: with a threshold of 8, an offset of (7, 7) keeps waiting and (8,
    // 0) starts the drag.
    if (std::abs(int(event->motion.x_root) - FPendingMove.x_root) < threshold &&
        std::abs(int(event->motion.y_root) - FPendingMove.y_root) < threshold)
        return;
    const TPendingMove m = FPendingMove;
    FPendingMove = {};
    // From the press point, so the window follows the whole way the pointer has come.
    gtk_window_begin_move_drag(m.window, m.button, m.x_root, m.y_root, event->motion.time);
}

void TGtkDrag::RememberPress(const GdkEventButton *e) {
    if (e->type != GDK_BUTTON_PRESS)
        return;
    FPendingMove = {};
    FLastPress.button = e->button;
    FLastPress.x_root = int(e->x_root);
    FLastPress.y_root = int(e->y_root);
    FLastPress.time = e->time;
}

void TGtkDrag::RequestMove(GtkWindow *window) {
    FPendingMove = {window, FLastPress.button, FLastPress.x_root, FLastPress.y_root};
}

void TGtkDrag::BeginResize(GtkWindow *window, GdkWindowEdge edge) {
    gtk_window_begin_resize_drag(window, edge, FLastPress.button, FLastPress.x_root,
                                 FLastPress.y_root, FLastPress.time);
}

// The pending move holds a bare pointer without a reference, so call this before the window is
// destroyed.
void TGtkDrag::Forget(GtkWindow *window) {
    if (FPendingMove.window == window)
        FPendingMove = {};
}

#pragma once
// Move and resize drags of the program's windows. Toolkit code only.
//
// Implements: the last press on any of the program's surfaces, which every drag starts from;
// a move asked for by a press (the form's hit test answered HTCAPTION, or a move system
// command) that the desktop takes over only once the pointer has gone past the drag threshold
// with the button held, from the press point, so a click or a double click on a title bar
// moves nothing and still arrives whole; a release, or motion without the button, cancels it;
// a resize from the last press at once, along the edge the hit test answered.
// Does not yet: keyboard moves and resizes (the desktop's own menu offers those), or drags
// started by a touch.

#include "platform/gtk/Compat.h"

class TGtkDrag {
public:
    // A press on one of the program's surfaces. A move still pending is forgotten.
    void RememberPress(const GdkEventButton *e);
    // Asks for a move of the window with the last press's button.
    void RequestMove(GtkWindow *window);
    // Starts the desktop's resize of the window at once.
    void BeginResize(GtkWindow *window, GdkWindowEdge edge);
    // Sees every event before it is dispatched: starts or cancels a pending move.
    void Follow(const GdkEvent *event);
    // A window that goes away takes the move asked for it along.
    void Forget(GtkWindow *window);

private:
    struct TPress {
        guint button = 1;
        int x_root = 0, y_root = 0;
        guint32 time = GDK_CURRENT_TIME;
    };
    // A move asked for by a press that the desktop only takes over once the pointer really
    // moves with the button held. A click alone moves nothing, and the desktop's move loop
    // does not swallow the next click, so a double click on a title bar still arrives as one.
    struct TPendingMove {
        GtkWindow *window = nullptr;
        guint button = 1;
        int x_root = 0, y_root = 0;
    };
    TPress FLastPress;
    TPendingMove FPendingMove;
};

#pragma once
// Tooltips from the controls' hints. Toolkit code only.
//
// Implements: the hint of the windowless child under the pointer, else the control's own,
// asked for each time GTK wants a tooltip; no tooltip for an empty hint.
// Does not yet: tooltips for the keyboard focus, or hints on the tray icon.

#include "platform/gtk/Compat.h"

class TWinControl;

// Tooltips for a surface: the hint of the windowless child under the pointer, else the
// control's own.
void ConnectHints(GtkWidget *surface, TWinControl *control);

#pragma once
// The design's fonts on native widgets and on the canvas. Toolkit code only.
//
// Implements: a face named by the design with a CJK fallback (so Chinese captions stay
// legible) at an absolute pixel size, the same for text the canvas draws and for native
// widgets and everything inside them (a check box's label, a list's lines), the latter
// through one style class per font registered once for the screen.
// Does not yet: bold, italic or underlined fonts, or font colours on native widgets.

#include "platform/Graphics.h"
#include "platform/gtk/Compat.h"

// Gives the widget and everything inside it the font (a family with the CJK fallback the
// canvas uses, at an absolute pixel size).
void ApplyGtkFont(GtkWidget *widget, const TFont &font);
// The font description the canvas draws a TFont with.
PangoFontDescription *NewFontDescription(const TFont &font);

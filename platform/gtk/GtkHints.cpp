// Tooltips from the controls' hints. Windowless controls have no widget of their own, so the
// surface they paint on asks which control lies under the pointer each time GTK wants a
// tooltip.

#include "platform/gtk/GtkHints.h"

#include "platform/Controls.h"

namespace {

gboolean OnQueryTooltip(GtkWidget *, gint x, gint y, gboolean keyboard, GtkTooltip *tooltip,
                        TWinControl *control) {
    if (keyboard)
        return FALSE;
    const TControl *under = control->GraphicAt(x, y);
    const std::string &hint = under ? under->Hint : control->Hint;
    if (hint.empty())
        return FALSE;
    gtk_tooltip_set_text(tooltip, hint.c_str());
    return TRUE;
}

} // namespace

void ConnectHints(GtkWidget *surface, TWinControl *control) {
    gtk_widget_set_has_tooltip(surface, TRUE);
    g_signal_connect(surface, "query-tooltip", G_CALLBACK(OnQueryTooltip), control);
}

// Whether an XEmbed system tray runs: the tray owns the screen's tray selection. Kept apart
// because the X headers define names (None, Status) that other code uses.

#include "platform/gtk/GtkCommands.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

bool GtkXEmbedTrayRunning() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay *d = gdk_display_get_default();
    if (!d || !GDK_IS_X11_DISPLAY(d))
        return false;
    GdkScreen *screen = gdk_display_get_default_screen(d);
    gchar *name = g_strdup_printf("_NET_SYSTEM_TRAY_S%d", gdk_x11_screen_get_screen_number(screen));
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(d, name);
    g_free(name);
    return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(d), atom) != None;
#else
    return false;
#endif
}

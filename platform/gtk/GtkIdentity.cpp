// The program's name and icon as the desktop sees them: the window class and application id
// that match the installed desktop entry, and the icon of that name from the icon theme.
// The icons are looked up next to the installed program first (PREFIX/share/icons for
// PREFIX/bin/tarvessa-launcher), so an install into any prefix finds its own.

#include "platform/gtk/GtkIdentity.h"

#include "platform/gtk/Compat.h"

#include <filesystem>
#include <system_error>

void SetProgramNameBeforeInit(const std::string &appId) {
    // The class name of every window (WM_CLASS) and the Wayland application id come from the
    // program name, which nothing has set since the program passes no argv to GTK.
    if (!g_get_prgname())
        g_set_prgname(appId.c_str());
}

void SetProgramIcon(const std::string &appId) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path icons = exe.parent_path().parent_path() / "share" / "icons";
        if (fs::is_directory(icons, ec))
            gtk_icon_theme_prepend_search_path(gtk_icon_theme_get_default(), icons.c_str());
    }
    // Without the icon (run from the build folder, say) the windows simply have none; the
    // desktop then shows the menu entry's.
    gtk_window_set_default_icon_name(appId.c_str());
}

#include "platform/gtk/BackendChoice.h"

namespace {
bool Set(const char *value) {
    return value && *value;
}
} // namespace

std::string GdkBackendOrder(const char *gdkBackend, const char *display) {
    if (Set(gdkBackend))
        return {};
    // Through XWayland the program can place its windows and cut their outline the way it
    // does on X11; a Wayland client can do neither. Wayland stays second, so a session whose
    // X server cannot be reached still gets a window.
    if (Set(display))
        return "x11,wayland";
    return "wayland,x11";
}

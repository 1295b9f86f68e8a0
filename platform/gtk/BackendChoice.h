#pragma once
// Which display backend the toolkit tries first, from the session's environment.
//
// Implements: X11 first wherever an X server is reachable (an X11 session, or a Wayland
// session with XWayland), so window positions and shapes behave as on X11; Wayland for a
// Wayland session without XWayland; the player's own GDK_BACKEND always wins.
// Does not yet: tell a broken X server from a missing one (GTK falls back to the next entry).
//
// Toolkit-free, so the rule is tested without a display.

#include <string>

// gdkBackend, display: the values of GDK_BACKEND and DISPLAY (null when unset). Returns the
// list for gdk_set_allowed_backends, or an empty string when the player has chosen a backend
// through GDK_BACKEND: the toolkit then follows that choice alone.
std::string GdkBackendOrder(const char *gdkBackend, const char *display);

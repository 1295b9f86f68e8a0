#pragma once
// The GTK 3 + WebKitGTK backend.
//
// Implements: native peers for forms (borderless top-level windows with a colour key that
// becomes an input and bounding shape), panels and form surfaces (a backing surface that
// windowless controls paint into, so drawing "at once" from pointer handlers needs no paint
// cycle, and every paint is reported back to the control), edit boxes, push buttons and the
// browser control; the application message hook (every GDK event becomes a MSG before GTK
// dispatches it); hit-test driven move and resize drags; PNG decoding; the exception dialog;
// the work area, key state and window ancestry; check boxes and list boxes; dialog frames
// (title bar with a close box only, fixed size, the client area as the form's bounds),
// modal forms kept in front of the window that opened them, tab order, design fonts and
// form cursors; the URL cache over the engine's website data (WebKitUrlCache.h); work held
// back until a window's first draw; the desktop shell and network-adapter services
// (GtkShell.h). X11 is
// taken first wherever an X server is reachable (XWayland too); under a compositor the
// colour key is also drawn as an alpha channel; backing surfaces follow the screen's scale;
// tooltips from control hints; the program's window class and icon name, with icons found
// next to the installed program.
// Every browser control's view shares the first view's web process, each with its own
// script channel; the engine draws on the CPU, and hands frames over in shared memory, when
// there is no GPU render node; hidden windows are painted when they are shown, not before;
// at start-up the first view begins its blank page as soon as it exists, which starts the
// web process, and a second view's blank page waits for the first view's first real page. A web
// process that ends (crash, out of memory, or ended after it stopped answering) is reported
// to every view it served.
// Menus, the tray icon, the message box and dialog keys are in GtkCommands.h. Each other
// concern has its header: GtkPeer.h (the native window of every peer), GtkFormPeer.h,
// GtkControlPeers.h, WebKitEngine.h, GtkCanvas.h, GtkFonts.h, GtkDrag.h, GtkHints.h,
// GtkIdentity.h, GtkBackendState.h (what the backend object keeps), GtkShell.h and
// WebKitUrlCache.h.
// Does not yet: place windows in a Wayland session without
// XWayland (the protocol gives clients no positions).
//
// This header is toolkit-free so the program's entry can install the backend.

#include <string>

struct TGtkBackendOptions {
    // The program's name for the desktop: window class, application id and icon name, the
    // same as the installed desktop entry and icon.
    std::string AppId = "tarvessa-launcher";
    // Folder name under the user's data and cache homes for cookies, cache and storage.
    std::string ProfileName = "tarvessa-launcher";
    // The account's own folder inside the profile's data and cache folders (cookies, cache,
    // storage); empty for the first account, whose data are the profile's folders themselves.
    std::string AccountFolder;
    // An HTTP proxy for every web request ("http://127.0.0.1:PORT"); empty for the
    // desktop's own settings. Used by the development host to serve a demo site.
    std::string Proxy;
    // Keep the engine's web-content sandbox on; only a container that cannot run it may
    // switch it off.
    bool Sandbox = true;
};

// Initialises GTK and makes this the platform backend. Returns false without a display.
bool InstallGtkBackend(const TGtkBackendOptions &options = {});

// Makes the program's first web view and starts its blank page, before any window exists:
// that first load starts the engine's network and web processes, which then come up while
// the windows are built. The first browser control made afterwards shows this view. Call it
// after InstallGtkBackend, only where a browser control will follow.
void StartWebEngine();

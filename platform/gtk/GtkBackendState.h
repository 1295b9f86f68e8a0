#pragma once
// The state the backend object keeps for the rest of the backend. Toolkit code only.
//
// Implements: the options the backend was installed with; the event the application hook is
// looking at, and suspending the hook (nested) for loops of the backend's own; holding back
// input that starts something (presses, keys, wheel turns, close requests) while the program
// waits for an answer; the move and resize drags of the program's windows (GtkDrag.h). All of
// it lives in the one backend object that InstallGtkBackend installs.
// Does not yet: more than one backend object per program (there is one desktop).

#include "platform/gtk/Compat.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/GtkDrag.h"

const TGtkBackendOptions &GtkBackendOptions();
// The event the application hook is looking at right now; null outside the hook.
GdkEvent *GtkBackendCurrentEvent();
// While suspended (nested), events reach GTK without passing the application hook.
void GtkBackendSuspendHook(bool suspend);
// While held (the count above zero), presses, keys and close requests meant for the
// program's windows are dropped before anyone sees them: the program is busy and must not
// start something else meanwhile. Pointer motion and releases still pass.
void GtkBackendHoldInput(bool hold);
bool GtkBackendInputHeld();
// The drags of the program's windows; every press on a surface is remembered here.
TGtkDrag &GtkBackendDrag();

#pragma once
// The few system calls the forms make, in the forms' own vocabulary.

#include "platform/Types.h"

#include <string>

// Negative (high bit set) while the key is down.
short GetKeyState(int vk);
// True when child is a descendant of parent (not parent itself).
bool IsChild(HWND parent, HWND child);
// Milliseconds since an arbitrary start; wraps after 49.7 days like any 32-bit tick count.
DWORD GetTickCount();
// The primary monitor's work area (the screen less panels and docks).
TRect GetWorkArea();
TRect GetScreenRect();
TPoint GetCursorPos();
// Writes a trace line to the platform's debug output.
void OutputDebugString(const char *text);
// Ends any pointer capture the program holds; the desktop takes over drags from here.
void ReleaseCapture();

// The dialog-message processing of a window: a key-down or key-up aimed at the window or one
// of its children is handed to that window's keyboard handling at once, the way a dialog takes
// its keys. Enter is the dialog's own command (its default button) and goes no further; every
// other key goes to the focused control inside the window, and the desktop's own key bindings
// for the window (moving the focus by Tab or the arrow keys, mnemonics) are left out unless an
// accelerator translation lets the key on. Returns 1 when the window took the message, which
// must then not be dispatched again, and 0 otherwise.
int IsDialogMessage(HWND hDlg, MSG &msg);

// Ends the process with the exit status through the run-time library's normal exit: exit
// handlers and the destructors of static objects run; the stack is not unwound.
[[noreturn]] void Halt(int ExitCode);

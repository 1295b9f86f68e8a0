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

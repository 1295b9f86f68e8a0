#pragma once
// Work that need not hold up what the user is waiting for.

#include <functional>

class TWinControl;

// Runs work a little while after the control's window has been drawn for the first time,
// when the loop has nothing more urgent to do. Without a display it runs at once. An exception it
// raises is shown like any handler's. Work whose control is freed (or being torn down) by then
// does not run.
void RunAfterFirstPaint(TWinControl &control, std::function<void()> work);

// Runs work once from the loop after about that many milliseconds; an exception it raises is
// shown like any handler's. Without a backend's loop it never runs.
void RunAfter(unsigned milliseconds, std::function<void()> work);

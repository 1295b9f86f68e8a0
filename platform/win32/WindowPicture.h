#pragma once
// A picture of what a window shows, as PNG bytes: for the system WebBrowser control, whose
// page has no snapshot call of its own. The window draws itself into a bitmap of the program's
// (PrintWindow, the content in full even where another window covers it), and the system's
// imaging component encodes it. No toolkit above this.

#include <string>

// The window's client area as a PNG; empty when it could not be drawn or encoded.
std::string WindowPng(void *window);

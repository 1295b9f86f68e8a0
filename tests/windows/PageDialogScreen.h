#pragma once
// The system's side of page-dialog-probe, in plain types (see PageDialogScreen.cpp).

#include <functional>
#include <string>

// A top-level window standing for the one that shows the page; each box shown while it is
// open is read off the screen and printed.
void *OpenPageWindow();
void ClosePageWindow();
// Whether a box has been read since the last ForgetBox.
void ForgetBox();
bool BoxWasShown();
std::string Utf8(const wchar_t *text);
// Runs this thread's messages until done() holds or the time is up.
void RunLoopUntil(const std::function<bool()> &done, unsigned milliseconds);

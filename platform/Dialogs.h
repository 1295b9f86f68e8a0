#pragma once
// The system's message box.

#include "platform/Types.h"

#include <functional>
#include <string>

class TForm;

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal message box owned by the form (over it, and keeping it from input until
// answered) with the text, caption and buttons of type, and no icon. Returns the button
// chosen; closing the box otherwise (Escape, the window's close) answers as No does. The
// box runs a loop of its own, in which the application hook is not called. Without a display
// nothing is shown and the answer is IDNO.
int MessageBox(TForm *owner, const std::string &text, const std::string &caption, UINT type);

// A notice that leaves the program running (see IBackend::ShowNotice); without a display
// nothing is shown.
void ShowNotice(TForm *owner, const std::string &title, const std::string &text,
                const std::string &action, const std::string &close,
                std::function<void()> onAction);

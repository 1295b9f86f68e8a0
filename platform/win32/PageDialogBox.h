#pragma once
// The program's own dialog box for what pages ask of the player: script dialogs (alert,
// confirm, prompt) and the download question and notices. A box of its own rather than the
// system's message box, because it carries a text field, a check box and buttons in the
// program's language. Either Windows engine calls it.
//
// Implements: title, text (never read for mnemonics, so a page's "&" shows as written), an
// optional text field, an optional check box (with its access key), one or two buttons with a
// chosen default (Enter) and Escape as the second; owned by and modal to the top-level window
// of the given window, centred on it; its own message loop, so the application's hook sees
// none of its keys; a quit request during the box ends it as cancelled and is kept for the
// program's loop.
// Does not: show icons, or more than two buttons.
//
// Plain types only: callers that hold platform/ headers include it too.

#include <string>

namespace pagebox {

struct TBoxText {
    std::string Title;
    std::string Text;
    std::string Accept; // the first button
    std::string Cancel; // the second; empty for a box with one button
    std::string Choice; // the check box's text; empty for none
    bool Entry = false; // a text field under the text
    std::string EntryText;
    bool CancelIsDefault = false; // Enter cancels
};

struct TBoxAnswer {
    bool Accepted = false;
    std::string EntryText;
    bool Choice = false;
};

// Shows the box over owner's top-level window (an HWND of any of its windows, or null) and
// waits for the answer. Escape, the close box and the second button answer "not accepted".
TBoxAnswer Ask(void *owner, const TBoxText &text);

} // namespace pagebox

#pragma once
// The script dialogs of one page in a Windows engine's view, as the program's own: the texts
// and their script from platform/web/PageDialogs.h, the box from PageDialogBox.h. Either Windows
// engine keeps one of these per view.
//
// Implements: alert, confirm and prompt naming the page's host, owned by and modal to the
// window that shows the page; from the page's second dialog on, a choice that keeps the page
// from opening more until it loads another document: its alerts then pass unseen, and its
// confirms and prompts are answered "cancel".
// Does not yet: the leave-page question (the system control asks it itself).
//
// Platform types only.

#include "platform/web/DialogBudget.h"
#include "platform/web/PageDialogs.h"

#include <optional>
#include <string>

class TWin32PageDialogs {
public:
    // The view shows another document: its dialogs count from the first again, and show.
    void PageChanged();
    // alert and confirm: true for OK. owner is any window of the view (an HWND).
    bool Message(void *owner, TScriptDialogKind kind, const std::string &pageUrl,
                 const std::string &message);
    // prompt: the text given, or nothing for Cancel.
    std::optional<std::string> Prompt(void *owner, const std::string &pageUrl,
                                      const std::string &message, const std::string &initial);

private:
    struct TShown {
        bool Accepted = false;
        std::string Text;
    };
    TShown Show(void *owner, TScriptDialogKind kind, const std::string &pageUrl,
                const std::string &message, const std::string *initial);
    TDialogBudget FBudget;
};

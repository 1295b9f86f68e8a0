#pragma once
// How many script dialogs a page may open before the player can stop them, decided once for
// every engine. An engine asks before it shows a page's dialog, tells the player's answer, and
// tells when the view shows another page; what it shows is its own (a presenter's box).
//
// Implements: a page's first dialog is shown as it is; from its second on, the box offers a
// choice that keeps the page from opening more; once chosen, the page's alerts pass unseen,
// its confirms and prompts are answered "cancel", and its leave-page question lets the player
// leave; the page gets its dialogs back once the view loads another page (the choice belongs
// to the page, as in a browser, not to the window).

#include "platform/web/PageDialogs.h"

// What to do with one dialog a page asks for.
struct TDialogTurn {
    bool Show = true;       // false: answer the page with Accepted, showing nothing
    bool OfferStop = false; // the box carries the choice that stops the page's dialogs
    bool Accepted = false;  // the page's answer when nothing is shown
};

class TDialogBudget {
public:
    TDialogTurn Ask(TScriptDialogKind kind);
    // The player answered a dialog that was shown; stopChosen is the stop choice's state.
    void Answered(const TDialogTurn &turn, bool stopChosen);
    // The view shows another document: the page's dialogs count from the first again.
    void PageChanged();
    bool Stopped() const { return FStopped; }

private:
    int FShown = 0;
    bool FStopped = false;
};

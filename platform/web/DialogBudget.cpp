#include "platform/web/DialogBudget.h"

TDialogTurn TDialogBudget::Ask(TScriptDialogKind kind) {
    TDialogTurn turn;
    if (FStopped) {
        // Questions are answered "cancel", except that the player may always leave.
        turn.Show = false;
        turn.Accepted = kind == TScriptDialogKind::Alert || kind == TScriptDialogKind::BeforeUnload;
        return turn;
    }
    // A page's first dialog is rarely a nuisance; from its second on, the player may stop them.
    turn.OfferStop = ++FShown > 1;
    return turn;
}

void TDialogBudget::Answered(const TDialogTurn &turn, bool stopChosen) {
    if (turn.Show && turn.OfferStop && stopChosen)
        FStopped = true;
}

void TDialogBudget::PageChanged() {
    FShown = 0;
    FStopped = false;
}

// The rules every engine applies to a page's requests, decided once in platform/web/: each
// row a sequence of what the page and the player do, and what the page gets.
#include "platform/web/DialogBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = TScriptDialogKind;

// One step: the page asks for a dialog (or the view loads another page), the player answers,
// and the turn the budget gave is checked.
struct DialogStep {
    enum { Dialog, NewPage } what = Dialog;
    K kind = K::Alert;
    bool playerStops = false; // the stop choice's state when the player answers
    bool shown = true, offersStop = false, pageAccepted = false;
};

struct BudgetRow {
    const char *name;
    std::vector<DialogStep> steps;
};

DialogStep Shown(K kind, bool offersStop, bool playerStops = false) {
    return {DialogStep::Dialog, kind, playerStops, true, offersStop, false};
}
DialogStep Unseen(K kind, bool accepted) {
    return {DialogStep::Dialog, kind, false, false, false, accepted};
}
DialogStep NewPage() {
    return {DialogStep::NewPage};
}

const std::vector<BudgetRow> kBudgetRows = {
    {"the first dialog offers no stop, the second and later do",
     {Shown(K::Alert, false), Shown(K::Confirm, true), Shown(K::Prompt, true)}},
    {"the stop can be chosen only where it was offered",
     {Shown(K::Alert, false, true), Shown(K::Alert, true)}},
    {"after the stop: alerts pass unseen, questions are cancelled, leaving is allowed",
     {Shown(K::Alert, false), Shown(K::Alert, true, true), Unseen(K::Alert, true),
      Unseen(K::Confirm, false), Unseen(K::Prompt, false), Unseen(K::BeforeUnload, true)}},
    {"a new page gets its dialogs back and counts from the first again",
     {Shown(K::Alert, false), Shown(K::Alert, true, true), NewPage(), Shown(K::Confirm, false),
      Shown(K::Confirm, true)}},
    {"a new page before the second dialog starts the count again",
     {Shown(K::Alert, false), NewPage(), Shown(K::Alert, false)}},
};

TEST(DialogBudgetTest, EachPageMayBeStoppedFromItsSecondDialogUntilItLoadsAnother) {
    for (const BudgetRow &row : kBudgetRows) {
        TDialogBudget budget;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const DialogStep &step = row.steps[i];
            const std::string where = std::string(row.name) + ", step " + std::to_string(i);
            if (step.what == DialogStep::NewPage) {
                budget.PageChanged();
                EXPECT_FALSE(budget.Stopped()) << where;
                continue;
            }
            const TDialogTurn turn = budget.Ask(step.kind);
            EXPECT_EQ(turn.Show, step.shown) << where;
            if (turn.Show) {
                EXPECT_EQ(turn.OfferStop, step.offersStop) << where;
                budget.Answered(turn, step.playerStops);
            } else {
                EXPECT_EQ(turn.Accepted, step.pageAccepted) << where;
            }
        }
    }
}

} // namespace

/*
 * Both public calls go through Show, which asks the view's budget for a turn, builds and opens the
 * box, and reports the user's choice back to the budget. Message keeps just the yes or no, while
 * Prompt turns a refusal into nullopt.
 */
#include "platform/win32/Win32PageDialogs.h"

#include "platform/web/Site.h"
#include "platform/win32/PageDialogBox.h"

void TWin32PageDialogs::PageChanged() {
    FBudget.PageChanged();
}

bool TWin32PageDialogs::Message(void *owner, TScriptDialogKind kind, const std::string &pageUrl,
                                const std::string &message) {
    return Show(owner, kind, pageUrl, message, nullptr).Accepted;
}

std::optional<std::string> TWin32PageDialogs::Prompt(void *owner, const std::string &pageUrl,
                                                     const std::string &message,
                                                     const std::string &initial) {
    const TShown shown = Show(owner, TScriptDialogKind::Prompt, pageUrl, message, &initial);
    if (!shown.Accepted)
        return std::nullopt;
    return shown.Text;
}

TWin32PageDialogs::TShown TWin32PageDialogs::Show(void *owner, TScriptDialogKind kind,
                                                  const std::string &pageUrl,
                                                  const std::string &message,
                                                  const std::string *initial) {
    const TDialogTurn turn = FBudget.Ask(kind);
    // No box opens here: the budget's own answer is returned with an empty text, so Prompt would
    // give an empty string if that answer were an acceptance.
    if (!turn.Show)
        return TShown{turn.Accepted, {}};
    const TScriptDialogText t =
        ScriptDialogText(kind, ProgramTextScript(), WebHostOf(pageUrl), message);
    pagebox::TBoxText box;
    box.Title = t.Title;
    box.Text = t.Text;
    box.Accept = t.Accept;
    box.Cancel = t.Cancel;
    if (turn.OfferStop)
        box.Choice = t.StopMore + "(&N)";
    // Only Prompt passes a pointer, and an empty initial text still gives the box its entry field.
    if (initial) {
        box.Entry = true;
        box.EntryText = *initial;
    }
    const pagebox::TBoxAnswer answer = pagebox::Ask(owner, box);
    FBudget.Answered(turn, answer.Choice);
    return TShown{answer.Accepted, answer.EntryText};
}

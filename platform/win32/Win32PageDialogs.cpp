/*
 * Runs a page's alert, confirm and prompt boxes and remembers whether the player has silenced
 * them. Message and Prompt both go through Show, which counts the dialog, builds its texts from
 * the kind and the page's host, and asks through pagebox::Ask. An empty result from Show means
 * that no box was opened, which differs from a box that was cancelled. PageChanged has to be
 * called for a new document, or the count and the stop flag carry over from the old one.
 */
#include "platform/win32/Win32PageDialogs.h"

#include "platform/win32/PageDialogBox.h"

std::string AddressHost(const std::string &url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    // The last @ ends the user part, so "a@b@host" gives "host" and not "b@host".
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host;
    // A bracketed IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:8080"
    // gives "[::1]". Without a closing bracket the whole authority is kept.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        host = authority.substr(0, close == std::string::npos ? close : close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char &c : host)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return host;
}

void TWin32PageDialogs::PageChanged() {
    FShown = 0;
    FStopped = false;
}

bool TWin32PageDialogs::Message(void *owner, TScriptDialogKind kind, const std::string &pageUrl,
                                const std::string &message) {
    const std::optional<TShown> shown = Show(owner, kind, pageUrl, message, nullptr);
    // A page that may no longer ask gets "cancel" for its questions; its alerts need no answer.
    if (!shown)
        return kind == TScriptDialogKind::Alert;
    return shown->Accepted;
}

std::optional<std::string> TWin32PageDialogs::Prompt(void *owner, const std::string &pageUrl,
                                                     const std::string &message,
                                                     const std::string &initial) {
    const std::optional<TShown> shown =
        Show(owner, TScriptDialogKind::Prompt, pageUrl, message, &initial);
    if (!shown || !shown->Accepted)
        return std::nullopt;
    return shown->Text;
}

std::optional<TWin32PageDialogs::TShown>
TWin32PageDialogs::Show(void *owner, TScriptDialogKind kind, const std::string &pageUrl,
                        const std::string &message, const std::string *initial) {
    if (FStopped)
        return std::nullopt;
    ++FShown;
    const TScriptDialogText t =
        ScriptDialogText(kind, ProgramTextScript(), AddressHost(pageUrl), message);
    pagebox::TBoxText box;
    box.Title = t.Title;
    box.Text = t.Text;
    box.Accept = t.Accept;
    box.Cancel = t.Cancel;
    // A page's first dialog is rarely a nuisance; from its second on, the player may stop them.
    if (FShown > 1)
        box.Choice = t.StopMore + "(&N)";
    if (initial) {
        box.Entry = true;
        box.EntryText = *initial;
    }
    const pagebox::TBoxAnswer answer = pagebox::Ask(owner, box);
    // The box that sets the flag still returns its own answer; the calls after it are refused.
    if (answer.Choice)
        FStopped = true;
    return TShown{answer.Accepted, answer.EntryText};
}

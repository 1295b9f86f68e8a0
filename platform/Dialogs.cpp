/*
 * Hands message boxes and notices to the backend, and holds the answers used when there is none or
 * when the backend keeps these defaults: No to a question, OK otherwise.
 */
#include "platform/Dialogs.h"

#include "platform/Backend.h"

int IBackend::MessageBox(TForm *, const std::string &, const std::string &, UINT type) {
    return type == MB_YESNO ? IDNO : IDOK;
}

int MessageBox(TForm *owner, const std::string &text, const std::string &caption, UINT type) {
    if (IBackend *b = Backend())
        return b->MessageBox(owner, text, caption, type);
    return type == MB_YESNO ? IDNO : IDOK;
}

void IBackend::ShowNotice(TForm *owner, const std::string &title, const std::string &text,
                          const std::string &action, const std::string &,
                          std::function<void()> onAction) {
    // Nothing to choose, so the answer is ignored.
    if (action.empty()) {
        MessageBox(owner, text, title, MB_OK);
        return;
    }
    // Text "Saved" with action "Open" asks "Saved", a blank line, then "Open？". An empty onAction
    // still asks but runs nothing.
    if (MessageBox(owner, text + "\n\n" + action + "？", title, MB_YESNO) == IDYES && onAction)
        onAction();
}

void ShowNotice(TForm *owner, const std::string &title, const std::string &text,
                const std::string &action, const std::string &close,
                std::function<void()> onAction) {
    if (IBackend *b = Backend())
        b->ShowNotice(owner, title, text, action, close, std::move(onAction));
}

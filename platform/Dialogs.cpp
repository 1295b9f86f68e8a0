/*
 * Passes message boxes to the backend; the fallbacks show nothing and answer IDNO to MB_YESNO,
 * IDOK to other types.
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

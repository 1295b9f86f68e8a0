// The message box: a GTK message dialog without an icon, modal and owned by a form.

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"
#include "platform/gtk/GtkPeer.h"

int GtkMessageBox(TForm *owner, const std::string &text, const std::string &caption, UINT type) {
    GtkWidget *ownerWindow = owner ? OuterOf(owner) : nullptr;
    GtkWindow *parent =
        ownerWindow && GTK_IS_WINDOW(ownerWindow) ? GTK_WINDOW(ownerWindow) : nullptr;
    const bool yesNo = type == MB_YESNO;
    GtkWidget *d = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(d),
                            parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(d), parent == nullptr);
    // As on every desktop's message box, the first button is the default one.
    gtk_dialog_set_default_response(GTK_DIALOG(d), yesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
    // The box's own loop: keys pressed in it are its own, never the program's hot keys.
    GtkBackendSuspendHook(true);
    const int response = gtk_dialog_run(GTK_DIALOG(d));
    GtkBackendSuspendHook(false);
    gtk_widget_destroy(d);
    if (yesNo)
        return response == GTK_RESPONSE_YES ? IDYES : IDNO;
    return IDOK;
}

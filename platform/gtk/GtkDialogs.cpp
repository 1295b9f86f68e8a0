// The message box: a GTK message dialog without an icon, modal and owned by a form.

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"
#include "platform/gtk/GtkPeer.h"

// Shows GTK message dialogs in two ways. The first blocks in a nested main loop and hands the
// answer back as a Windows-style id; the second returns at once, and its answer arrives later in
// the response handler, which destroys the dialog and may run the caller's action. Both attach to
// the owner form's window if it has one and otherwise stand alone.
int GtkMessageBox(TForm *owner, const std::string &text, const std::string &caption, UINT type) {
    GtkWidget *ownerWindow = owner ? OuterOf(owner) : nullptr;
    GtkWindow *parent =
        ownerWindow && GTK_IS_WINDOW(ownerWindow) ? GTK_WINDOW(ownerWindow) : nullptr;
    const bool yesNo = type == MB_YESNO;
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    GtkWidget *d = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(d),
                            parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    // With no parent to stay in front of, the box is kept above other windows instead.
    gtk_window_set_keep_above(GTK_WINDOW(d), parent == nullptr);
    // As on every desktop's message box, the first button is the default one.
    gtk_dialog_set_default_response(GTK_DIALOG(d), yesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
    // The box's own loop: keys pressed in it are its own, never the program's hot keys.
    GtkBackendSuspendHook(true);
    const int response = gtk_dialog_run(GTK_DIALOG(d));
    GtkBackendSuspendHook(false);
    gtk_widget_destroy(d);
    // Closing the box or pressing Escape gives neither YES nor NO as the response, and so counts
    // as IDNO.
    if (yesNo)
        return response == GTK_RESPONSE_YES ? IDYES : IDNO;
    return IDOK;
}

void GtkShowNotice(TForm *owner, const std::string &title, const std::string &text,
                   const std::string &action, const std::string &close,
                   std::function<void()> onAction) {
    GtkWidget *ownerWindow = owner ? OuterOf(owner) : nullptr;
    GtkWindow *parent =
        ownerWindow && GTK_IS_WINDOW(ownerWindow) ? GTK_WINDOW(ownerWindow) : nullptr;
    GtkWidget *d = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    // With an empty action the notice has just its close button.
    if (!action.empty())
        gtk_dialog_add_button(GTK_DIALOG(d), action.c_str(), GTK_RESPONSE_ACCEPT);
    gtk_dialog_add_button(GTK_DIALOG(d), close.c_str(), GTK_RESPONSE_CLOSE);
    // The action outlives this call, so it moves to the heap; the signal closure owns it and
    // deletes it once the dialog is gone, answered or not.
    auto *work = new std::function<void()>(std::move(onAction));
    // The dialog is destroyed before the action runs. The emission still holds the closure, so f
    // stays valid until the handler returns.
    g_signal_connect_data(
        d, "response", G_CALLBACK(+[](GtkDialog *dialog, int response, gpointer data) {
            auto *f = static_cast<std::function<void()> *>(data);
            gtk_widget_destroy(GTK_WIDGET(dialog));
            if (response == GTK_RESPONSE_ACCEPT && *f && Application)
                Application->SafeCall([&] { (*f)(); });
        }),
        work, [](gpointer p, GClosure *) { delete static_cast<std::function<void()> *>(p); },
        GConnectFlags(0));
    gtk_widget_show_all(d);
}

/*
 * Answers a page's script dialogs with GTK windows and no nested main loop. OnScriptDialog first
 * asks the view's budget for a turn; a refused turn is answered on the spot, otherwise a window is
 * built and the handler returns while the page's script still waits. The response handler writes
 * the player's answer into the request, and destroying the window closes the request, which lets
 * the script go on. One TShownDialog, shared by both handlers, holds references to the view and
 * the request for that time.
 */
#include "platform/gtk/WebKitDialogs.h"

#include "platform/gtk/GtkBackendState.h"
#include "platform/web/DialogBudget.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"

#include <string>

namespace {

constexpr const char *kDialogBudget = "tarvessa-dialog-budget";

// The view's dialog budget, made with its first dialog and gone with the view.
TDialogBudget &BudgetOf(WebKitWebView *view) {
    auto *budget = static_cast<TDialogBudget *>(g_object_get_data(G_OBJECT(view), kDialogBudget));
    if (!budget) {
        budget = new TDialogBudget;
        // The view owns the budget and deletes it when finalized, so the returned reference is
        // good only while the view lives.
        g_object_set_data_full(G_OBJECT(view), kDialogBudget, budget,
                               [](gpointer b) { delete static_cast<TDialogBudget *>(b); });
    }
    return *budget;
}

std::string Text(const char *s) {
    return s ? s : "";
}

GtkWindow *WindowOf(GtkWidget *widget) {
    GtkWidget *top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    // For a widget that is in no window, GTK returns its topmost ancestor, which may be a plain
    // container, hence both checks. Null leaves the dialog without an owner.
    return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

TScriptDialogKind KindOf(WebKitScriptDialog *d) {
    switch (webkit_script_dialog_get_dialog_type(d)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        return TScriptDialogKind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return TScriptDialogKind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        return TScriptDialogKind::BeforeUnload;
    default:
        return TScriptDialogKind::Alert;
    }
}

// One script dialog on screen; it lives until its window is destroyed, which also answers the
// page (with the player's answer, or "cancel" when the window went without one).
struct TShownDialog {
    // View and Request are owned references, given back in OnDialogDestroyed.
    WebKitWebView *View;
    WebKitScriptDialog *Request;
    TDialogTurn Turn;
    // Set for a prompt only, and StopMore only when the turn offers it. Both widgets belong to the
    // dialog and die with it.
    GtkWidget *Entry = nullptr;
    GtkWidget *StopMore = nullptr;
};

void OnDialogResponse(GtkDialog *dialog, int response, TShownDialog *s) {
    // Escape and the window's close button arrive as other response codes, so they count as "no".
    // A cancelled prompt gets no text, while OK on an empty field sends an empty one.
    const bool ok = response == GTK_RESPONSE_OK;
    const TScriptDialogKind kind = KindOf(s->Request);
    if (kind == TScriptDialogKind::Confirm || kind == TScriptDialogKind::BeforeUnload)
        webkit_script_dialog_confirm_set_confirmed(s->Request, ok);
    else if (kind == TScriptDialogKind::Prompt && ok)
        webkit_script_dialog_prompt_set_text(s->Request, gtk_entry_get_text(GTK_ENTRY(s->Entry)));
    // Must come before the destroy below, which ends the check box and frees s.
    BudgetOf(s->View).Answered(
        s->Turn, s->StopMore && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(s->StopMore)));
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void OnDialogDestroyed(GtkWidget *, TShownDialog *s) {
    // The answer has to be in the request by now, since closing it resumes the page. The unref
    // comes last because it may free the request.
    webkit_script_dialog_close(s->Request);
    webkit_script_dialog_unref(s->Request);
    g_object_unref(s->View);
    GtkBackendSuspendHook(false);
    delete s;
}

void OnLoadChanged(WebKitWebView *view, WebKitLoadEvent e, gpointer) {
    // Waits for the commit: a load cancelled before it leaves the old page in place, and its count
    // with it.
    if (e == WEBKIT_LOAD_COMMITTED)
        BudgetOf(view).PageChanged();
}

gboolean OnScriptDialog(WebKitWebView *view, WebKitScriptDialog *request, gpointer) {
    const TScriptDialogKind kind = KindOf(request);
    const TDialogTurn turn = BudgetOf(view).Ask(kind);
    if (!turn.Show) {
        // No reference to the request is kept here, so the engine closes it on return. An alert
        // needs no answer and a prompt is left without text.
        if (kind == TScriptDialogKind::Confirm || kind == TScriptDialogKind::BeforeUnload)
            webkit_script_dialog_confirm_set_confirmed(request, turn.Accepted);
        return TRUE;
    }

    const char *message = webkit_script_dialog_get_message(request);
    const TScriptDialogText t =
        ScriptDialogText(kind, ProgramTextScript(), WebHostOf(Text(webkit_web_view_get_uri(view))),
                         message ? message : "");
    GtkWindow *owner = WindowOf(GTK_WIDGET(view));
    GtkWidget *dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), t.Title.c_str());
    gtk_window_set_transient_for(GTK_WINDOW(dialog), owner);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Closing the page's window thus also ends the dialog, through OnDialogDestroyed without a
    // response.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog),
                            owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    GtkWidget *accept =
        gtk_dialog_add_button(GTK_DIALOG(dialog), t.Accept.c_str(), GTK_RESPONSE_OK);
    if (!t.Cancel.empty())
        gtk_dialog_add_button(GTK_DIALOG(dialog), t.Cancel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    // Holding the request is what lets the answer come after this handler has returned.
    auto *shown = new TShownDialog{WEBKIT_WEB_VIEW(g_object_ref(view)),
                                   webkit_script_dialog_ref(request), turn};
    GtkWidget *area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 12);
    gtk_box_set_spacing(GTK_BOX(area), 8);
    // The label takes plain text, so a page's "<b>" is shown as typed and not read as markup.
    GtkWidget *label = gtk_label_new(t.Text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_container_add(GTK_CONTAINER(area), label);
    if (kind == TScriptDialogKind::Prompt) {
        shown->Entry = gtk_entry_new();
        const char *initial = webkit_script_dialog_prompt_get_default_text(request);
        gtk_entry_set_text(GTK_ENTRY(shown->Entry), initial ? initial : "");
        gtk_entry_set_activates_default(GTK_ENTRY(shown->Entry), TRUE);
        gtk_container_add(GTK_CONTAINER(area), shown->Entry);
    }
    if (turn.OfferStop) {
        // Alt+N reaches it from the keyboard, as the program's other choices are reached.
        shown->StopMore = gtk_check_button_new_with_mnemonic((t.StopMore + "(_N)").c_str());
        gtk_container_add(GTK_CONTAINER(area), shown->StopMore);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(OnDialogResponse), shown);
    g_signal_connect(dialog, "destroy", G_CALLBACK(OnDialogDestroyed), shown);
    // Keys pressed in the dialog are its own, never the program's hot keys.
    GtkBackendSuspendHook(true);
    gtk_widget_show_all(dialog);
    // Enter answers the question (Escape cancels it), even with the choice in the dialog.
    gtk_widget_grab_focus(shown->Entry ? shown->Entry : accept);
    // TRUE keeps the engine from showing its own dialog; the window is still open at this point.
    return TRUE;
}

} // namespace

void WebKitAttachPageDialogs(WebKitWebView *view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
}

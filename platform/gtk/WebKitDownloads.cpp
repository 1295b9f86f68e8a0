// Downloads that the player agrees to; see WebKitDialogs.h. The naming and folder rules are in
// platform/Downloads.h, the texts in platform/PageDialogs.h.

#include "platform/Downloads.h"
#include "platform/PageDialogs.h"
#include "platform/gtk/WebKitDialogs.h"
#include "platform/gtk/WebKitProfile.h"

#include <glib/gstdio.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace {

bool Exists(const std::string &path) {
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
}

std::string HostOf(const char *uri) {
    std::string host;
    if (GUri *u = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr) {
        if (const char *h = g_uri_get_host(u))
            host = h;
        g_uri_unref(u);
    }
    return host;
}

GtkWindow *OwnerOf(WebKitDownload *download) {
    WebKitWebView *view = webkit_download_get_web_view(download);
    GtkWidget *top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The desktop's folder for downloads, made if it is named but not there yet.
std::string PrepareDownloadsFolder() {
    const char *named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder =
        DownloadsFolder(named ? std::optional<std::string>(named) : std::nullopt, g_get_home_dir());
    g_mkdir_with_parents(folder.c_str(), 0755);
    return folder;
}

// One download from the question to its end.
struct TDownload {
    WebKitDownload *Download = nullptr;
    std::string Name;   // the safe name the question shows
    std::string Folder; // set once saved
    std::string Partial;
    GtkWidget *Question = nullptr; // the question while it is asked
    GtkWidget *Progress = nullptr; // the progress window while it runs
    GtkWidget *Bar = nullptr;
    GtkWidget *Label = nullptr;
    bool Cancelled = false; // by the player: no notice
    bool Failed = false;
};

std::deque<TDownload *> gQuestions; // waiting for their question; the front one is asked
bool gAsking = false;

void AskNext();

std::optional<std::uint64_t> SizeOf(WebKitDownload *d) {
    WebKitURIResponse *r = webkit_download_get_response(d);
    const guint64 n = r ? webkit_uri_response_get_content_length(r) : 0;
    return n ? std::optional<std::uint64_t>(n) : std::nullopt;
}

void Notice(TDownload *s, const TDownloadText &t, bool offerFolder) {
    GtkWidget *d =
        gtk_message_dialog_new(OwnerOf(s->Download), GTK_DIALOG_DESTROY_WITH_PARENT,
                               GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", t.Text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), t.Title.c_str());
    if (offerFolder)
        gtk_dialog_add_button(GTK_DIALOG(d), t.Accept.c_str(), GTK_RESPONSE_ACCEPT);
    gtk_dialog_add_button(GTK_DIALOG(d), t.Cancel.c_str(), GTK_RESPONSE_CLOSE);
    gchar *folderUri = g_filename_to_uri(s->Folder.c_str(), nullptr, nullptr);
    g_signal_connect_data(
        d, "response", G_CALLBACK(+[](GtkDialog *dialog, int response, gchar *uri) {
            if (response == GTK_RESPONSE_ACCEPT && uri)
                LaunchDefaultForUri(uri);
            gtk_widget_destroy(GTK_WIDGET(dialog));
        }),
        folderUri, [](gpointer p, GClosure *) { g_free(p); }, GConnectFlags(0));
    gtk_widget_show_all(d);
}

void ShowProgress(TDownload *s) {
    s->Progress = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(s->Progress),
                         DownloadQuestion(ProgramTextScript(), s->Name, {}, "").Title.c_str());
    gtk_window_set_transient_for(GTK_WINDOW(s->Progress), OwnerOf(s->Download));
    gtk_window_set_default_size(GTK_WINDOW(s->Progress), 360, -1);
    gtk_container_set_border_width(GTK_CONTAINER(s->Progress), 12);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    s->Label = gtk_label_new(
        DownloadProgressText(ProgramTextScript(), s->Name, 0, SizeOf(s->Download)).c_str());
    gtk_label_set_xalign(GTK_LABEL(s->Label), 0);
    s->Bar = gtk_progress_bar_new();
    gtk_container_add(GTK_CONTAINER(box), s->Label);
    gtk_container_add(GTK_CONTAINER(box), s->Bar);
    gtk_container_add(GTK_CONTAINER(s->Progress), box);
    // Closing the progress window cancels the download.
    g_signal_connect(s->Progress, "delete-event",
                     G_CALLBACK(+[](GtkWidget *, GdkEvent *, TDownload *self) {
                         self->Cancelled = true;
                         webkit_download_cancel(self->Download);
                         return TRUE;
                     }),
                     s);
    gtk_widget_show_all(s->Progress);
}

void OnQuestionAnswered(GtkDialog *dialog, int response, TDownload *s) {
    s->Question = nullptr;
    gtk_widget_destroy(GTK_WIDGET(dialog));
    gQuestions.pop_front();
    gAsking = false;
    if (response == GTK_RESPONSE_ACCEPT) {
        s->Folder = PrepareDownloadsFolder();
        const std::string name = FreeDownloadName(
            s->Name, [&](const std::string &n) { return Exists(s->Folder + "/" + n); });
        s->Partial = s->Folder + "/" + PartialDownloadName(name);
        gchar *uri = g_filename_to_uri(s->Partial.c_str(), nullptr, nullptr);
        webkit_download_set_destination(s->Download, uri);
        g_free(uri);
        ShowProgress(s);
    } else {
        s->Cancelled = true;
        webkit_download_cancel(s->Download);
    }
    AskNext();
}

void AskNext() {
    if (gAsking || gQuestions.empty())
        return;
    gAsking = true;
    TDownload *s = gQuestions.front();
    WebKitURIRequest *req = webkit_download_get_request(s->Download);
    const TDownloadText t =
        DownloadQuestion(ProgramTextScript(), s->Name, SizeOf(s->Download),
                         HostOf(req ? webkit_uri_request_get_uri(req) : nullptr));
    GtkWindow *owner = OwnerOf(s->Download);
    GtkWidget *d = gtk_message_dialog_new(owner, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_NONE, "%s", t.Text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), t.Title.c_str());
    gtk_window_set_modal(GTK_WINDOW(d), owner != nullptr);
    // Alt+S saves; Enter and Escape cancel.
    gtk_dialog_add_button(GTK_DIALOG(d), (t.Accept + "(_S)").c_str(), GTK_RESPONSE_ACCEPT);
    gtk_dialog_add_button(GTK_DIALOG(d), t.Cancel.c_str(), GTK_RESPONSE_CANCEL);
    // Saving is never the default: a stray Enter must not save a file.
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
    g_signal_connect(d, "response", G_CALLBACK(OnQuestionAnswered), s);
    s->Question = d;
    gtk_widget_show_all(d);
}

gboolean OnDecideDestination(WebKitDownload *, gchar *suggested, TDownload *s) {
    s->Name = SafeDownloadName(suggested ? suggested : "");
    gQuestions.push_back(s);
    AskNext();
    return TRUE; // the destination is set once the player has answered
}

void OnReceivedData(WebKitDownload *d, guint64, TDownload *s) {
    if (!s->Progress)
        return;
    const std::optional<std::uint64_t> size = SizeOf(d);
    const std::uint64_t got = webkit_download_get_received_data_length(d);
    gtk_label_set_text(GTK_LABEL(s->Label),
                       DownloadProgressText(ProgramTextScript(), s->Name, got, size).c_str());
    if (size)
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(s->Bar), double(got) / double(*size));
    else
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(s->Bar));
}

void OnFailed(WebKitDownload *, GError *, TDownload *s) {
    s->Failed = true;
}

// The engine reports the end of every download here, after "failed" when it failed.
void OnFinished(WebKitDownload *, TDownload *s) {
    // A download that ended before its question was answered (the server gave up) takes its
    // question with it, and the next one is asked.
    for (auto it = gQuestions.begin(); it != gQuestions.end(); ++it)
        if (*it == s) {
            gQuestions.erase(it);
            break;
        }
    if (s->Question) {
        gtk_widget_destroy(s->Question);
        s->Question = nullptr;
        gAsking = false;
        AskNext();
    }
    if (s->Progress)
        gtk_widget_destroy(s->Progress);
    s->Progress = nullptr;
    if (!s->Partial.empty()) {
        if (!s->Failed && !s->Cancelled) {
            // The free name is taken afresh: another download may have finished meanwhile.
            const std::string name = FreeDownloadName(s->Name, [&](const std::string &n) {
                const std::string p = s->Folder + "/" + n;
                return p != s->Partial && Exists(p);
            });
            if (g_rename(s->Partial.c_str(), (s->Folder + "/" + name).c_str()) == 0) {
                Notice(s, DownloadFinishedNotice(ProgramTextScript(), name, s->Folder), true);
            } else {
                s->Failed = true;
            }
        }
        if (s->Failed || s->Cancelled)
            g_unlink(s->Partial.c_str());
    }
    if (s->Failed && !s->Cancelled)
        Notice(s, DownloadFailedNotice(ProgramTextScript(), s->Name), false);
}

void OnDownloadStarted(WebKitWebContext *, WebKitDownload *download, gpointer) {
    auto *s = new TDownload;
    s->Download = download;
    // The download's own object ends the record, whatever becomes of a question still open.
    g_object_set_data_full(G_OBJECT(download), "tarvessa-download", s, [](gpointer p) {
        auto *self = static_cast<TDownload *>(p);
        if (self->Progress)
            gtk_widget_destroy(self->Progress);
        delete self;
    });
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), s);
    g_signal_connect(download, "received-data", G_CALLBACK(OnReceivedData), s);
    g_signal_connect(download, "failed", G_CALLBACK(OnFailed), s);
    g_signal_connect(download, "finished", G_CALLBACK(OnFinished), s);
    // The record lives as long as the download's object; the engine drops it after the end.
    g_object_ref(download);
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload *d, gpointer) {
                         g_idle_add(
                             [](gpointer p) {
                                 g_object_unref(p);
                                 return G_SOURCE_REMOVE;
                             },
                             d);
                     }),
                     nullptr);
}

} // namespace

void WebKitAskBeforeDownloads(WebKitWebContext *context) {
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

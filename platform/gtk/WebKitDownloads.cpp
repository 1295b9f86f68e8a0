// Downloads that the player agrees to; see WebKitDialogs.h. What happens to each is the
// program's download job (platform/web/DownloadJob.h), the same for every engine; here the
// engine's download is translated for it and its boxes are shown as GTK windows.

#include "platform/gtk/WebKitDialogs.h"
#include "platform/gtk/WebKitProfile.h"
#include "platform/web/DownloadJob.h"
#include "platform/web/Downloads.h"
#include "platform/web/PageDialogs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

GtkWindow *OwnerOf(WebKitDownload *download) {
    WebKitWebView *view = webkit_download_get_web_view(download);
    GtkWidget *top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The desktop's folder for downloads (it is made when the first download is saved there).
std::optional<std::string> DesktopDownloadsFolder() {
    const char *named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return DownloadsFolder(named ? std::optional<std::string>(named) : std::nullopt,
                           g_get_home_dir());
}

std::optional<std::uint64_t> SizeOf(WebKitDownload *d) {
    WebKitURIResponse *r = webkit_download_get_response(d);
    const guint64 n = r ? webkit_uri_response_get_content_length(r) : 0;
    return n ? std::optional<std::uint64_t>(n) : std::nullopt;
}

// A file name is one long word to the toolkit, which wraps a message between words only: a
// long name would make the box wider than the screen. Its text wraps anywhere it must, within
// the message box's usual width.
GtkWidget *WrappingAnywhere(GtkWidget *dialog) {
    GtkWidget *area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    GList *children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList *c = children; c; c = c->next)
        if (GTK_IS_LABEL(c->data)) {
            gtk_label_set_line_wrap(GTK_LABEL(c->data), TRUE);
            gtk_label_set_line_wrap_mode(GTK_LABEL(c->data), PANGO_WRAP_WORD_CHAR);
            gtk_label_set_max_width_chars(GTK_LABEL(c->data), 50);
        }
    g_list_free(children);
    return dialog;
}

// The download's boxes as GTK windows: the question (which answers later, from its response),
// the progress window and the notice.
class TGtkDownloadBoxes final : public IDownloadPresenter {
public:
    bool Ask(void *, const TDownloadText &) override { return false; } // AskLater is used

    void AskLater(const void *id, void *owner, const TDownloadText &t,
                  std::function<void(bool)> answered) override {
        GtkWindow *parent = static_cast<GtkWindow *>(owner);
        GtkWidget *d = WrappingAnywhere(
            gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_OTHER,
                                   GTK_BUTTONS_NONE, "%s", t.Text.c_str()));
        gtk_window_set_title(GTK_WINDOW(d), t.Title.c_str());
        gtk_window_set_modal(GTK_WINDOW(d), parent != nullptr);
        // Alt+S saves; Enter and Escape cancel.
        gtk_dialog_add_button(GTK_DIALOG(d), (t.Accept + "(_S)").c_str(), GTK_RESPONSE_ACCEPT);
        gtk_dialog_add_button(GTK_DIALOG(d), t.Cancel.c_str(), GTK_RESPONSE_CANCEL);
        // Saving is never the default: a stray Enter must not save a file.
        gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
        FQuestions[id] = d;
        auto *call = new TAnswer{this, id, std::move(answered)};
        g_signal_connect_data(
            d, "response", G_CALLBACK(+[](GtkDialog *dialog, int response, TAnswer *a) {
                a->Boxes->FQuestions.erase(a->Id);
                auto reply = std::move(a->Answered);
                gtk_widget_destroy(GTK_WIDGET(dialog)); // frees a
                if (reply)
                    reply(response == GTK_RESPONSE_ACCEPT);
            }),
            call, [](gpointer p, GClosure *) { delete static_cast<TAnswer *>(p); },
            GConnectFlags(0));
        gtk_widget_show_all(d);
    }

    bool Withdraw(const void *id) override {
        const auto it = FQuestions.find(id);
        if (it == FQuestions.end())
            return false;
        GtkWidget *d = it->second;
        FQuestions.erase(it);
        gtk_widget_destroy(d); // no response: the question is never answered
        return true;
    }

    void Progress(const void *id, void *owner, const std::string &title, const std::string &text,
                  std::optional<double> fraction, std::function<void()> stop) override {
        TProgress *&p = FProgress[id];
        if (!p) {
            p = new TProgress;
            p->Stop = std::move(stop);
            p->Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_title(GTK_WINDOW(p->Window), title.c_str());
            gtk_window_set_transient_for(GTK_WINDOW(p->Window), static_cast<GtkWindow *>(owner));
            gtk_window_set_default_size(GTK_WINDOW(p->Window), 360, -1);
            gtk_container_set_border_width(GTK_CONTAINER(p->Window), 12);
            GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
            p->Label = gtk_label_new("");
            gtk_label_set_xalign(GTK_LABEL(p->Label), 0);
            p->Bar = gtk_progress_bar_new();
            gtk_container_add(GTK_CONTAINER(box), p->Label);
            gtk_container_add(GTK_CONTAINER(box), p->Bar);
            gtk_container_add(GTK_CONTAINER(p->Window), box);
            // Closing the progress window is the player's stop.
            g_signal_connect(p->Window, "delete-event",
                             G_CALLBACK(+[](GtkWidget *, GdkEvent *, TProgress *self) {
                                 if (self->Stop)
                                     self->Stop();
                                 return TRUE;
                             }),
                             p);
            gtk_widget_show_all(p->Window);
        }
        gtk_label_set_text(GTK_LABEL(p->Label), text.c_str());
        if (fraction)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(p->Bar), *fraction);
        else
            gtk_progress_bar_pulse(GTK_PROGRESS_BAR(p->Bar));
    }

    void ProgressEnded(const void *id) override {
        const auto it = FProgress.find(id);
        if (it == FProgress.end())
            return;
        TProgress *p = it->second;
        FProgress.erase(it);
        gtk_widget_destroy(p->Window);
        delete p;
    }

    void Notice(void *owner, const TDownloadText &t,
                const std::optional<std::string> &folder) override {
        GtkWidget *d = WrappingAnywhere(
            gtk_message_dialog_new(static_cast<GtkWindow *>(owner), GTK_DIALOG_DESTROY_WITH_PARENT,
                                   GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", t.Text.c_str()));
        gtk_window_set_title(GTK_WINDOW(d), t.Title.c_str());
        if (folder)
            gtk_dialog_add_button(GTK_DIALOG(d), t.Accept.c_str(), GTK_RESPONSE_ACCEPT);
        gtk_dialog_add_button(GTK_DIALOG(d), t.Cancel.c_str(), GTK_RESPONSE_CLOSE);
        gchar *folderUri = folder ? g_filename_to_uri(folder->c_str(), nullptr, nullptr) : nullptr;
        g_signal_connect_data(
            d, "response", G_CALLBACK(+[](GtkDialog *dialog, int response, gchar *uri) {
                if (response == GTK_RESPONSE_ACCEPT && uri)
                    LaunchDefaultForUri(uri);
                gtk_widget_destroy(GTK_WIDGET(dialog));
            }),
            folderUri, [](gpointer p, GClosure *) { g_free(p); }, GConnectFlags(0));
        gtk_widget_show_all(d);
    }

private:
    struct TAnswer {
        TGtkDownloadBoxes *Boxes;
        const void *Id;
        std::function<void(bool)> Answered;
    };
    struct TProgress {
        GtkWidget *Window = nullptr, *Label = nullptr, *Bar = nullptr;
        std::function<void()> Stop;
    };
    std::map<const void *, GtkWidget *> FQuestions;
    std::map<const void *, TProgress *> FProgress;
};

TGtkDownloadBoxes &Boxes() {
    static TGtkDownloadBoxes boxes;
    return boxes;
}

// The engine's download under the job: the engine writes it where the job says.
class TWebKitTransfer final : public IDownloadTransfer {
public:
    explicit TWebKitTransfer(WebKitDownload *download) : Download(download) {}
    bool WriteTo(const std::string &path) override {
        if (!Download)
            return false;
        gchar *uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri)
            return false;
        webkit_download_set_destination(Download, uri);
        g_free(uri);
        return true;
    }
    void Stop() override {
        if (Download)
            webkit_download_cancel(Download);
    }
    WebKitDownload *Download; // null once it has ended
    bool Failed = false;
};

// One download's record, kept on the engine's download object.
struct TDownload {
    std::shared_ptr<TWebKitTransfer> Transfer;
    std::shared_ptr<TDownloadJob> Job;
};

gboolean OnDecideDestination(WebKitDownload *d, gchar *suggested, TDownload *s) {
    s->Job->Answered(suggested ? suggested : "", SizeOf(d));
    return TRUE; // the destination is set once the player has answered
}

void OnReceivedData(WebKitDownload *d, guint64, TDownload *s) {
    s->Job->Received(webkit_download_get_received_data_length(d), SizeOf(d));
}

void OnFailed(WebKitDownload *, GError *, TDownload *s) {
    s->Transfer->Failed = true;
}

// The engine reports the end of every download here, after "failed" when it failed.
void OnFinished(WebKitDownload *, TDownload *s) {
    s->Transfer->Download = nullptr;
    s->Job->Ended(!s->Transfer->Failed);
}

void OnDownloadStarted(WebKitWebContext *, WebKitDownload *download, gpointer) {
    auto *s = new TDownload;
    s->Transfer = std::make_shared<TWebKitTransfer>(download);
    WebKitURIRequest *req = webkit_download_get_request(download);
    const char *uri = req ? webkit_uri_request_get_uri(req) : nullptr;
    TDownloadPlace place;
    place.Folder = DesktopDownloadsFolder;
    place.Presenter = &Boxes();
    s->Job = std::make_shared<TDownloadJob>(uri ? uri : "", OwnerOf(download), s->Transfer, place);
    // The download's own object ends the record; the job lives on while its question waits.
    g_object_set_data_full(G_OBJECT(download), "tarvessa-download", s,
                           [](gpointer p) { delete static_cast<TDownload *>(p); });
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

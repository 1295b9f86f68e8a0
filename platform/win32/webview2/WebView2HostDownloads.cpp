// The view's downloads, once the program owns them: each asked of the host's events where to go
// (or whether to go at all), then followed to its end with its progress reported.
#include "platform/win32/webview2/WebView2HostImpl.h"

void TWebView2Host::TImpl::RegisterDownloads() {
    TComPtr<ICoreWebView2_4> view;
    // Both OwnDownloads and Attach come here, so the flag keeps one view from getting two
    // handlers, which would ask about each download twice.
    if (DownloadsRegistered || !View || FAILED(View.As(&view)))
        return; // an older runtime keeps its own download window
    DownloadsRegistered = true;
    EventRegistrationToken token{};
    view->add_DownloadStarting(
        MakeHandler<ICoreWebView2DownloadStartingEventHandler>(
            [this, alive = Alive.Watch()](ICoreWebView2 *,
                                          ICoreWebView2DownloadStartingEventArgs *a) {
                if (alive.expired())
                    return S_OK;
                TComPtr<ICoreWebView2DownloadOperation> operation;
                if (FAILED(a->get_DownloadOperation(&operation)) || !operation)
                    return S_OK;
                TWebView2Download download;
                // One counter for all hosts in the process: the first download anywhere is 1, the
                // next 2, so two views never share an id.
                static int lastId = 0;
                download.Id = ++lastId;
                TCoText uri, path;
                operation->get_Uri(&uri);
                a->get_ResultFilePath(&path);
                download.Uri = Utf8(uri);
                download.SuggestedPath = Utf8(path);
                // Stays -1, the value for an unknown size, if the runtime cannot tell.
                INT64 total = -1;
                if (SUCCEEDED(operation->get_TotalBytesToReceive(&total)))
                    download.TotalBytes = total;
                // The question is modal and answered before this returns; the arguments
                // are held meanwhile.
                TComPtr<ICoreWebView2DownloadStartingEventArgs> held(a);
                TWebView2DownloadAnswer answer;
                Events->DownloadStarting(download, answer);
                // An answer starts out as Cancel, so events that leave it untouched refuse the
                // download, and so does an empty path. A refused download is never entered in
                // Downloads or followed, so no progress or end is reported for it.
                if (answer.Cancel || answer.Path.empty()) {
                    held->put_Cancel(TRUE);
                    return S_OK;
                }
                held->put_ResultFilePath(Widen(answer.Path).c_str());
                // Tells the runtime that the host shows this download itself, which keeps the
                // runtime's own download window away.
                held->put_Handled(TRUE);
                // The map's reference is what CancelDownload works through. It is entered before
                // Follow, so that a state change finds an entry to erase.
                Downloads[download.Id] = operation;
                Follow(operation.Get(), download.Id, answer.Path);
                return S_OK;
            })
            .Get(),
        &token);
}

void TWebView2Host::TImpl::Follow(ICoreWebView2DownloadOperation *operation, int id,
                                  const std::string &path) {
    EventRegistrationToken token{};
    auto alive = Alive.Watch();
    operation->add_BytesReceivedChanged(
        MakeHandler<ICoreWebView2BytesReceivedChangedEventHandler>(
            [this, alive, id](ICoreWebView2DownloadOperation *o, IUnknown *) {
                if (alive.expired())
                    return S_OK;
                // A size that cannot be read is passed on as -1: 5000 bytes received of an unknown
                // total arrive as 5000 and -1.
                INT64 received = 0, total = -1;
                o->get_BytesReceived(&received);
                o->get_TotalBytesToReceive(&total);
                Events->DownloadProgress(id, received, total);
                return S_OK;
            })
            .Get(),
        &token);
    // The handler keeps its own copies of id and path, since the caller's strings are gone long
    // before the download ends.
    operation->add_StateChanged(
        MakeHandler<ICoreWebView2StateChangedEventHandler>([this, alive, id,
                                                            path](ICoreWebView2DownloadOperation *o,
                                                                  IUnknown *) {
            if (alive.expired())
                return S_OK;
            COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
            o->get_State(&state);
            // Completed and interrupted both count as the end here, and a cancelled download
            // arrives as interrupted; only completed gives whole as true.
            if (state != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
                // Erased before the events are told, so a CancelDownload made from within
                // DownloadEnded finds nothing to cancel. No member is used after that event.
                Downloads.erase(id);
                Events->DownloadEnded(id, state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED, path);
            }
            return S_OK;
        }).Get(),
        &token);
}

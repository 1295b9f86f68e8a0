#pragma once
// A WebView2 view's downloads under the program's download job (platform/web/DownloadJob.h):
// the runtime writes the bytes, to the partial file the job names, and its progress and end
// go to the job. The runtime needs its answer before DownloadStarting returns, so a download
// that comes while another's question is open is refused.

#include "platform/web/DownloadJob.h"
#include "platform/win32/webview2/WebView2Host.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The presenter of every view's downloads; none refuses them all (SetWin32DownloadBox).
IDownloadPresenter *WebView2DownloadBox();

class TWebView2Downloads {
public:
    explicit TWebView2Downloads(TWebView2Host &host) : FHost(host) {}
    void Starting(const TWebView2Download &d, TWebView2DownloadAnswer &answer);
    void Progress(int id, long long received, long long total);
    void Ended(int id, bool whole);

private:
    class TViewDownload;
    struct TDownloading {
        std::shared_ptr<TViewDownload> Transfer;
        std::shared_ptr<TDownloadJob> Job;
    };
    TWebView2Host &FHost;
    std::map<int, TDownloading> FDownloads; // under way, by the runtime's id
};

#include "platform/win32/webview2/WebView2Downloads.h"

#include "platform/win32/ShellCalls.h"
#include "platform/win32/webview2/WebView2Engine.h"

#include <optional>
#include <utility>

namespace {

IDownloadPresenter *gDownloadBox = nullptr;

std::function<std::string()> &DownloadsFolderOf() {
    static std::function<std::string()> folder = [] { return DownloadsFolderPath().value_or(""); };
    return folder;
}

// The last part of a path the runtime suggested: the name the server gave the file.
std::string FileNameOf(const std::string &path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// One download: the runtime writes it where the job says.
class TWebView2Downloads::TViewDownload final : public IDownloadTransfer {
public:
    TViewDownload(TWebView2Host &host, int id) : FHost(host), FId(id) {}
    bool WriteTo(const std::string &path) override {
        Path = path;
        return true;
    }
    void Stop() override {
        // While the runtime waits for its answer, the answer is the stop.
        if (!Answering && !Ended)
            FHost.CancelDownload(FId);
    }
    std::string Path;
    bool Answering = true;
    bool Ended = false;

private:
    TWebView2Host &FHost;
    int FId;
};

IDownloadPresenter *WebView2DownloadBox() {
    return gDownloadBox;
}

void TWebView2Downloads::Starting(const TWebView2Download &d, TWebView2DownloadAnswer &answer) {
    answer.Cancel = true;
    // The runtime needs its answer before this returns, and the player answers one question
    // at a time: a download that comes while another's question is open is refused, as the
    // page's request for it came unasked.
    if (!gDownloadBox || TDownloadJob::Asking())
        return;
    auto download = std::make_shared<TViewDownload>(FHost, d.Id);
    TDownloadPlace place;
    place.Presenter = gDownloadBox;
    place.Folder = []() -> std::optional<std::string> {
        const std::string folder = DownloadsFolderOf() ? DownloadsFolderOf()() : std::string();
        return folder.empty() ? std::nullopt : std::optional<std::string>(folder);
    };
    auto job = std::make_shared<TDownloadJob>(d.Uri, FHost.RootWindow(), download, place);
    const auto size = d.TotalBytes >= 0 ? std::optional<std::uint64_t>(d.TotalBytes) : std::nullopt;
    job->Answered(FileNameOf(d.SuggestedPath), size);
    download->Answering = false;
    if (job->Decision() != TDownloadJob::TDecision::Save || download->Path.empty()) {
        download->Ended = true;
        job->Ended(false);
        return;
    }
    answer.Cancel = false;
    answer.Path = download->Path;
    FDownloads[d.Id] = {download, job};
}

void TWebView2Downloads::Progress(int id, long long received, long long total) {
    const auto it = FDownloads.find(id);
    if (it == FDownloads.end())
        return;
    const std::shared_ptr<TDownloadJob> job = it->second.Job;
    job->Received(std::uint64_t(received < 0 ? 0 : received),
                  total >= 0 ? std::optional<std::uint64_t>(total) : std::nullopt);
}

void TWebView2Downloads::Ended(int id, bool whole) {
    const auto it = FDownloads.find(id);
    if (it == FDownloads.end())
        return;
    const TDownloading download = std::move(it->second);
    FDownloads.erase(it);
    download.Transfer->Ended = true;
    download.Job->Ended(whole);
}

void SetWin32DownloadBox(IDownloadPresenter *box) {
    gDownloadBox = box;
}

void SetWin32DownloadsFolder(std::function<std::string()> folder) {
    DownloadsFolderOf() = std::move(folder);
}

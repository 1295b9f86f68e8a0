#include "platform/win32/Win32Downloads.h"

#include "platform/web/DownloadJob.h"
#include "platform/web/Downloads.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"
#include "platform/win32/ShellCalls.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string &utf8) {
    // Going through u8string makes the path read the bytes as UTF-8; a plain narrow string would
    // be read in the system's code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The bytes of the control's fetch for the program's download job: those that come while the
// question is open are held, and written to the partial file once the player saves. It lives
// as long as the job, which outlives the fetch while its question waits: a small download may
// be whole before the player has answered.
class TFetchTransfer final : public IDownloadTransfer {
public:
    explicit TFetchTransfer(IDownloadFetch &fetch) : FFetch(&fetch) {}

    // The next bytes; false stops the fetch.
    bool Take(const char *bytes, std::size_t count) {
        if (!FFile.is_open()) {
            FHeld.append(bytes, count);
            return true;
        }
        FFile.write(bytes, std::streamsize(count));
        return bool(FFile);
    }
    // The fetch has ended: whether what was saved of it is whole on disk.
    bool Ended() {
        FFetch = nullptr;
        if (!FFile.is_open())
            return true;
        bool written = FFile.good();
        FFile.close();
        return written && !FFile.fail();
    }

    bool WriteTo(const std::string &path) override {
        FFile.open(PathOf(path), std::ios::binary | std::ios::trunc);
        if (FFile && !FHeld.empty())
            FFile.write(FHeld.data(), std::streamsize(FHeld.size()));
        FHeld.clear();
        FHeld.shrink_to_fit();
        if (FFile && !FFetch) {
            FFile.close(); // it came whole while the player was answering
            return !FFile.fail();
        }
        return bool(FFile);
    }
    void Stop() override {
        FHeld.clear();
        if (FFetch)
            FFetch->Stop();
    }

private:
    IDownloadFetch *FFetch; // null once the fetch has ended
    std::string FHeld;
    std::ofstream FFile;
};

// The fetch's sink: hands what the fetch reports to the job.
class TJobSink final : public IDownloadSink {
public:
    TJobSink(const std::string &url, void *owner, IDownloadFetch &fetch, TDownloadPlace place)
        : FTransfer(std::make_shared<TFetchTransfer>(fetch)),
          FJob(std::make_shared<TDownloadJob>(url, owner, FTransfer, std::move(place))) {}
    ~TJobSink() override {
        if (!FEnded)
            Ended(false);
    }

    void Answered(const std::string &name, std::optional<std::uint64_t> size) override {
        FSize = size;
        FJob->Answered(name, size);
    }
    bool Received(const char *bytes, std::size_t count) override {
        if (FJob->Decision() == TDownloadJob::TDecision::Cancel)
            return false;
        FReceived += count;
        if (!FTransfer->Take(bytes, count))
            return false;
        FJob->Received(FReceived, FSize);
        return true;
    }
    void Ended(bool whole) override {
        FEnded = true;
        const bool written = FTransfer->Ended();
        FJob->Ended(whole && written);
    }

private:
    std::shared_ptr<TFetchTransfer> FTransfer;
    std::shared_ptr<TDownloadJob> FJob;
    std::optional<std::uint64_t> FSize;
    std::uint64_t FReceived = 0;
    bool FEnded = false;
};

} // namespace

TDownloadStarter ProgramDownloads(TDownloadPlace place) {
    return [place](const std::string &url, void *owner,
                   IDownloadFetch &fetch) -> std::unique_ptr<IDownloadSink> {
        return std::make_unique<TJobSink>(url, owner, fetch, place);
    };
}

TDownloadStarter ProgramDownloads() {
    // The folder is looked up when a download is saved, not when the starter is made.
    return ProgramDownloads({[] { return DownloadsFolderPath(); }, &ProgramDownloadPresenter()});
}

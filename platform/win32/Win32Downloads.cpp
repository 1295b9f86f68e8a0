#include "platform/win32/Win32Downloads.h"

#include "platform/Downloads.h"
#include "platform/PageDialogs.h"
#include "platform/web/Site.h"
#include "platform/win32/ShellCalls.h"
#include "platform/win32/Win32PageDialogs.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

TDownloadWords Words(const TDownloadText &t) {
    return {t.Title, t.Text, t.Accept, t.Cancel};
}

class TDownloadJob;
std::deque<std::shared_ptr<TDownloadJob>> gQuestions; // the front one is asked
bool gAsking = false;

void AskNext();

// One download from the server's answer to its end. It outlives its fetch while its question
// waits: a small download may be whole before the player has answered.
class TDownloadJob : public std::enable_shared_from_this<TDownloadJob> {
public:
    TDownloadJob(std::string url, void *owner, IDownloadFetch &fetch, TDownloadPlace place)
        : FUrl(std::move(url)), FOwner(owner), FFetch(&fetch), FPlace(std::move(place)) {}

    void Answered(const std::string &suggested, std::optional<std::uint64_t> size) {
        FName = SafeDownloadName(suggested);
        FSize = size;
        gQuestions.push_back(shared_from_this());
        AskNext();
    }

    bool Received(const char *bytes, std::size_t count) {
        FReceived += count;
        switch (FDecision) {
        case TDecision::Pending:
            FHeld.append(bytes, count);
            return true;
        case TDecision::Cancel:
            return false;
        case TDecision::Save:
            FFile.write(bytes, std::streamsize(count));
            if (!FFile)
                return false;
            ShowProgress();
            return true;
        }
        return false;
    }

    void Ended(bool whole) {
        FFetch = nullptr;
        FEnded = true;
        FWhole = whole;
        if (FDecision == TDecision::Pending && !whole && !FBeingAsked) {
            // A download that failed while waiting for its question takes the question with it.
            for (auto it = gQuestions.begin(); it != gQuestions.end(); ++it)
                if (it->get() == this) {
                    gQuestions.erase(it);
                    break;
                }
            return;
        }
        if (FDecision == TDecision::Save)
            Finish();
    }

    void Ask() {
        FBeingAsked = true;
        const TDownloadText q =
            DownloadQuestion(ProgramTextScript(), FName, FSize, WebHostOf(FUrl));
        const bool save = FPlace.Presenter->Ask(FOwner, Words(q));
        FBeingAsked = false;
        if (save)
            Save();
        else
            Cancel();
    }

private:
    enum class TDecision { Pending, Save, Cancel };

    void Cancel() {
        FDecision = TDecision::Cancel;
        FHeld.clear();
        if (FFetch)
            FFetch->Stop();
    }

    void Save() {
        FDecision = TDecision::Save;
        const std::optional<std::string> folder = FPlace.Folder ? FPlace.Folder() : std::nullopt;
        std::error_code error;
        if (folder)
            fs::create_directories(PathOf(*folder), error);
        if (!folder || !fs::is_directory(PathOf(*folder), error)) {
            Fail();
            return;
        }
        FFolder = *folder;
        const std::string name = FreeDownloadName(FName, [&](const std::string &n) {
            return fs::exists(PathOf(FFolder) / PathOf(n), error);
        });
        FPartial = PathOf(FFolder) / PathOf(PartialDownloadName(name));
        FFile.open(FPartial, std::ios::binary | std::ios::trunc);
        if (FFile && !FHeld.empty())
            FFile.write(FHeld.data(), std::streamsize(FHeld.size()));
        FHeld.clear();
        FHeld.shrink_to_fit();
        if (!FFile) {
            Fail();
            return;
        }
        if (FEnded) {
            Finish();
            return;
        }
        ShowProgress();
    }

    void ShowProgress() {
        const std::optional<double> fraction =
            FSize && *FSize > 0 ? std::optional<double>(double(FReceived) / double(*FSize))
                                : std::nullopt;
        std::weak_ptr<TDownloadJob> self = weak_from_this();
        FPlace.Presenter->Progress(
            this, FOwner, DownloadQuestion(ProgramTextScript(), FName, {}, "").Title,
            DownloadProgressText(ProgramTextScript(), FName, FReceived, FSize), fraction,
            [self] {
                if (auto job = self.lock())
                    job->StoppedByPlayer();
            });
    }

    void StoppedByPlayer() {
        FStoppedByPlayer = true;
        if (FFetch)
            FFetch->Stop();
    }

    // The download has ended after the player chose to save it.
    void Finish() {
        FPlace.Presenter->ProgressEnded(this);
        const bool hadFile = FFile.is_open();
        bool written = hadFile && FFile.good();
        FFile.close();
        written = written && !FFile.fail();
        std::error_code error;
        if (written && FWhole && !FStoppedByPlayer) {
            // The free name is taken afresh: another download may have finished meanwhile.
            const std::string name = FreeDownloadName(FName, [&](const std::string &n) {
                const fs::path p = PathOf(FFolder) / PathOf(n);
                return p != FPartial && fs::exists(p, error);
            });
            fs::rename(FPartial, PathOf(FFolder) / PathOf(name), error);
            if (!error) {
                FPlace.Presenter->Notice(
                    FOwner, Words(DownloadFinishedNotice(ProgramTextScript(), name, FFolder)),
                    FFolder);
                return;
            }
        }
        if (hadFile)
            fs::remove(FPartial, error);
        if (!FStoppedByPlayer)
            Fail();
    }

    void Fail() {
        FDecision = TDecision::Cancel;
        if (FFetch)
            FFetch->Stop();
        FPlace.Presenter->Notice(FOwner, Words(DownloadFailedNotice(ProgramTextScript(), FName)),
                                 std::nullopt);
    }

    std::string FUrl;
    void *FOwner;
    IDownloadFetch *FFetch; // null once the fetch has ended
    TDownloadPlace FPlace;
    std::string FName;
    std::optional<std::uint64_t> FSize;
    std::uint64_t FReceived = 0;
    TDecision FDecision = TDecision::Pending;
    std::string FHeld; // bytes that came while the question was open
    std::string FFolder;
    fs::path FPartial;
    std::ofstream FFile;
    bool FEnded = false, FWhole = false, FBeingAsked = false, FStoppedByPlayer = false;
};

void AskNext() {
    if (gAsking || gQuestions.empty())
        return;
    gAsking = true;
    const std::shared_ptr<TDownloadJob> job = gQuestions.front();
    job->Ask();
    gQuestions.pop_front();
    gAsking = false;
    AskNext();
}

// The fetch's sink: the job behind it may outlive it.
class TJobSink final : public IDownloadSink {
public:
    explicit TJobSink(std::shared_ptr<TDownloadJob> job) : FJob(std::move(job)) {}
    void Answered(const std::string &name, std::optional<std::uint64_t> size) override {
        FJob->Answered(name, size);
    }
    bool Received(const char *bytes, std::size_t count) override {
        return FJob->Received(bytes, count);
    }
    void Ended(bool whole) override { FJob->Ended(whole); }

private:
    std::shared_ptr<TDownloadJob> FJob;
};

} // namespace

TDownloadStarter ProgramDownloads(TDownloadPlace place) {
    return [place](const std::string &url, void *owner,
                   IDownloadFetch &fetch) -> std::unique_ptr<IDownloadSink> {
        return std::make_unique<TJobSink>(std::make_shared<TDownloadJob>(url, owner, fetch, place));
    };
}

TDownloadStarter ProgramDownloads() {
    return ProgramDownloads({[] { return DownloadsFolderPath(); }, &ProgramDownloadPresenter()});
}

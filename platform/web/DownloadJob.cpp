#include "platform/web/DownloadJob.h"

#include "platform/web/Downloads.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::deque<std::shared_ptr<TDownloadJob>> gQuestions; // the front one is asked
bool gAsking = false;

} // namespace

void AskNextDownload() {
    if (gAsking || gQuestions.empty())
        return;
    gAsking = true;
    const std::shared_ptr<TDownloadJob> job = gQuestions.front();
    job->Ask(); // the answer, now or later, takes it off the queue and asks the next
}

namespace {

// The question at the front has been answered or taken back: the next one is asked.
void QuestionDone(const TDownloadJob *job) {
    if (!gQuestions.empty() && gQuestions.front().get() == job)
        gQuestions.pop_front();
    gAsking = false;
    AskNextDownload();
}

} // namespace

bool TDownloadJob::Asking() {
    return gAsking;
}

TDownloadJob::TDownloadJob(std::string url, void *owner,
                           std::shared_ptr<IDownloadTransfer> transfer, TDownloadPlace place)
    : FUrl(std::move(url)), FOwner(owner), FTransfer(std::move(transfer)),
      FPlace(std::move(place)) {}

TDownloadJob::~TDownloadJob() = default;

void TDownloadJob::Answered(const std::string &suggested, std::optional<std::uint64_t> size) {
    FName = SafeDownloadName(suggested);
    FSize = size;
    if (!FPlace.Presenter) {
        Cancel();
        return;
    }
    gQuestions.push_back(shared_from_this());
    AskNextDownload();
}

void TDownloadJob::Received(std::uint64_t received, std::optional<std::uint64_t> size) {
    FReceived = received;
    if (size)
        FSize = size;
    if (FDecision == TDecision::Save && !FEnded)
        ShowProgress();
}

void TDownloadJob::Ended(bool whole) {
    if (FEnded)
        return;
    FEnded = true;
    FWhole = whole;
    if (FDecision == TDecision::Pending && !whole && !FBeingAsked) {
        // A download that failed while waiting for its question takes the question with it.
        const auto it = std::ranges::find(gQuestions, this, &std::shared_ptr<TDownloadJob>::get);
        if (it != gQuestions.end())
            gQuestions.erase(it);
        return;
    }
    if (FDecision == TDecision::Pending && !whole && FBeingAsked &&
        FPlace.Presenter->Withdraw(this)) {
        // Its open question goes too, where the box can be taken back; the player hears why.
        FBeingAsked = false;
        const std::shared_ptr<TDownloadJob> keep = shared_from_this();
        Fail();
        QuestionDone(this);
        return;
    }
    if (FDecision == TDecision::Save)
        Finish();
}

void TDownloadJob::Ask() {
    FBeingAsked = true;
    const TDownloadText q = DownloadQuestion(ProgramTextScript(), FName, FSize, WebHostOf(FUrl));
    std::weak_ptr<TDownloadJob> self = weak_from_this();
    FPlace.Presenter->AskLater(this, FOwner, q, [self](bool save) {
        if (auto job = self.lock())
            job->AnsweredByPlayer(save);
    });
}

void TDownloadJob::AnsweredByPlayer(bool save) {
    if (!FBeingAsked)
        return;
    FBeingAsked = false;
    const std::shared_ptr<TDownloadJob> keep = shared_from_this();
    if (save)
        Save();
    else
        Cancel();
    QuestionDone(this);
}

void TDownloadJob::Cancel() {
    FDecision = TDecision::Cancel;
    if (FTransfer)
        FTransfer->Stop();
}

void TDownloadJob::Save() {
    FDecision = TDecision::Save;
    const std::optional<std::string> folder = FPlace.Folder ? FPlace.Folder() : std::nullopt;
    std::error_code error;
    // The folder is made only for a download the player agreed to.
    if (folder && !folder->empty())
        fs::create_directories(PathOf(*folder), error);
    if (!folder || folder->empty() || !fs::is_directory(PathOf(*folder), error)) {
        Fail();
        return;
    }
    FFolder = *folder;
    const std::string name = FreeDownloadName(FName, [&](const std::string &n) {
        return fs::exists(PathOf(FFolder) / PathOf(n), error);
    });
    FSavedAs = name;
    FPartial = Utf8Of(PathOf(FFolder) / PathOf(PartialDownloadName(name)));
    if (FEnded && !FWhole) {
        Fail(); // it broke off while the player was answering
        return;
    }
    if (!FTransfer || !FTransfer->WriteTo(FPartial)) {
        Fail();
        return;
    }
    if (FEnded) {
        Finish();
        return;
    }
    // The window comes with the first bytes, which may have come while the player answered.
    if (FReceived > 0)
        ShowProgress();
}

void TDownloadJob::ShowProgress() {
    const std::optional<double> fraction =
        FSize && *FSize > 0 ? std::optional<double>(double(FReceived) / double(*FSize))
                            : std::nullopt;
    std::weak_ptr<TDownloadJob> self = weak_from_this();
    // The progress names the file as it will be called, which may be a free name beside an
    // older file of the same name.
    const std::string &name = FSavedAs.empty() ? FName : FSavedAs;
    FPlace.Presenter->Progress(
        this, FOwner, DownloadQuestion(ProgramTextScript(), name, {}, "").Title,
        DownloadProgressText(ProgramTextScript(), name, FReceived, FSize), fraction, [self] {
            if (auto job = self.lock())
                job->StoppedByPlayer();
        });
}

void TDownloadJob::StoppedByPlayer() {
    FStoppedByPlayer = true;
    if (FTransfer)
        FTransfer->Stop();
}

void TDownloadJob::Finish() {
    if (FFinished)
        return;
    FFinished = true;
    FPlace.Presenter->ProgressEnded(this);
    std::error_code error;
    const fs::path partial = PathOf(FPartial);
    if (FWhole && !FStoppedByPlayer && fs::exists(partial, error)) {
        // The free name is taken afresh: another download may have finished meanwhile.
        const std::string name = FreeDownloadName(FName, [&](const std::string &n) {
            const fs::path p = PathOf(FFolder) / PathOf(n);
            return p != partial && fs::exists(p, error);
        });
        fs::rename(partial, PathOf(FFolder) / PathOf(name), error);
        if (!error) {
            FPlace.Presenter->Notice(
                FOwner, DownloadFinishedNotice(ProgramTextScript(), name, FFolder), FFolder);
            return;
        }
    }
    fs::remove(partial, error);
    if (!FStoppedByPlayer)
        Fail();
}

void TDownloadJob::Fail() {
    FDecision = TDecision::Cancel;
    if (FTransfer)
        FTransfer->Stop();
    FPlace.Presenter->Notice(FOwner, DownloadFailedNotice(ProgramTextScript(), FName),
                             std::nullopt);
}

#pragma once
// A download from the server's answer to its end, the same for every engine that hands the
// program its downloads: the player is asked first (the file's name, its size when known, the
// site; Cancel the default), one question at a time for the whole program; a saved download is
// written to a partial file in the Downloads folder and takes its final, free name ("name
// (1).ext", never overwriting) once whole; a window shows its progress and a notice its end,
// the folder a click away; a cancelled, stopped or failed download leaves no file. Naming rules
// in platform/web/Downloads.h, words in platform/web/PageDialogs.h. The engine moves the bytes
// (IDownloadTransfer); a presenter shows the native windows (IDownloadPresenter).
//
// Free of platform/Types.h, so that the engines' system code can include it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The words of one download box.
struct TDownloadText {
    std::string Title;
    std::string Text;
    std::string Accept; // empty where the box only informs
    std::string Cancel;
};

// What a download shows the player.
class IDownloadPresenter {
public:
    virtual ~IDownloadPresenter() = default;
    // The question before a download, owned by and modal to owner's window; true to save.
    // Enter and Escape cancel: a stray key never saves a file. It may run a message loop.
    virtual bool Ask(void *owner, const TDownloadText &question) = 0;
    // The same for a presenter whose box does not run a loop of its own: the answer comes
    // later, through answered (once). id names the question for Withdraw.
    virtual void AskLater(const void *id, void *owner, const TDownloadText &question,
                          std::function<void(bool save)> answered) {
        (void)id;
        answered(Ask(owner, question));
    }
    // The download ended while its question was open: a presenter that can take the question
    // back does so, and then never answers it; false where the question stays.
    virtual bool Withdraw(const void *id) {
        (void)id;
        return false;
    }
    // The progress of one download (id): a window shown at the first call and updated by the
    // next. Closing it is the player's stop, which calls stop.
    virtual void Progress(const void *id, void *owner, const std::string &title,
                          const std::string &text, std::optional<double> fraction,
                          std::function<void()> stop) = 0;
    virtual void ProgressEnded(const void *id) = 0;
    // The notice at the end. With a folder, Accept opens it in the desktop's file browser.
    virtual void Notice(void *owner, const TDownloadText &notice,
                        const std::optional<std::string> &folder) = 0;
};

// The engine's side of one download.
class IDownloadTransfer {
public:
    virtual ~IDownloadTransfer() = default;
    // The player saves it: the download goes into the partial file at path (UTF-8), from its
    // first byte, also when it came whole while the question was open. False when it cannot
    // be written there.
    virtual bool WriteTo(const std::string &path) = 0;
    // Stops the download; the job hears Ended(false) after. Nothing once it has ended.
    virtual void Stop() = 0;
};

struct TDownloadPlace {
    // The folder downloads go to; nothing when there is none. It is made when the first
    // download is saved into it.
    std::function<std::optional<std::string>()> Folder;
    IDownloadPresenter *Presenter = nullptr;
};

class TDownloadJob : public std::enable_shared_from_this<TDownloadJob> {
public:
    // owner: the window whose page asked (an HWND or a toolkit window, for the presenter).
    TDownloadJob(std::string url, void *owner, std::shared_ptr<IDownloadTransfer> transfer,
                 TDownloadPlace place);
    ~TDownloadJob();

    // The server has answered: the name it suggests and the size when it said it. The
    // question waits its turn; it may be asked, and answered, before this returns.
    void Answered(const std::string &suggested, std::optional<std::uint64_t> size);
    // How much has come so far, and of how much when known.
    void Received(std::uint64_t received, std::optional<std::uint64_t> size);
    // The engine's download has ended, whole or not.
    void Ended(bool whole);

    enum class TDecision { Pending, Save, Cancel };
    TDecision Decision() const { return FDecision; }
    // The partial file a saved download is written to (empty before).
    const std::string &PartialPath() const { return FPartial; }

    // One question at a time, program-wide: the job whose question is open now, if any.
    static bool Asking();

private:
    friend void AskNextDownload();
    void Ask();
    void AnsweredByPlayer(bool save);
    void Save();
    void Cancel();
    void ShowProgress();
    void StoppedByPlayer();
    void Finish();
    void Fail();

    std::string FUrl;
    void *FOwner;
    std::shared_ptr<IDownloadTransfer> FTransfer;
    TDownloadPlace FPlace;
    std::string FName;
    std::string FSavedAs; // the free name chosen when the player saved it
    std::optional<std::uint64_t> FSize;
    std::uint64_t FReceived = 0;
    TDecision FDecision = TDecision::Pending;
    std::string FFolder;
    std::string FPartial;
    bool FEnded = false, FWhole = false, FBeingAsked = false, FStoppedByPlayer = false;
    bool FFinished = false;
};

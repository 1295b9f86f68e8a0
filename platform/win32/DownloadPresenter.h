#pragma once
// What a download shows the player on Windows: the question before it, a window with its
// progress, and a notice at its end. The program's own boxes (PageDialogBox.h) and progress
// window by default; tests give a presenter of their own. Either Windows engine uses it.
//
// Plain types only.

#include <functional>
#include <optional>
#include <string>

struct TDownloadWords {
    std::string Title;
    std::string Text;
    std::string Accept; // empty where the box only informs
    std::string Cancel;
};

class IDownloadPresenter {
public:
    virtual ~IDownloadPresenter() = default;
    // The question before a download, owned by and modal to owner's window; true to save.
    // Enter and Escape cancel: a stray key never saves a file.
    virtual bool Ask(void *owner, const TDownloadWords &question) = 0;
    // The progress of one download (id): a window shown at the first call and updated by the
    // next. Closing it is the player's stop, which calls stop.
    virtual void Progress(const void *id, void *owner, const std::string &title,
                          const std::string &text, std::optional<double> fraction,
                          std::function<void()> stop) = 0;
    virtual void ProgressEnded(const void *id) = 0;
    // The notice at the end. With a folder, Accept opens it in the desktop's file browser.
    virtual void Notice(void *owner, const TDownloadWords &notice,
                        const std::optional<std::string> &folder) = 0;
};

// The program's own presenter.
IDownloadPresenter &ProgramDownloadPresenter();

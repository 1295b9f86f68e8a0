#pragma once
// What the program shows for a page's own requests: its script dialogs (alert, confirm,
// prompt, the leave-page question), its downloads and the size of the windows it opens.
// Engine-neutral rules; the engines' code shows them (see platform/gtk/WebKitDialogs.h).
//
// Implements: the texts of each dialog in the program's language (simplified Chinese, or
// traditional for the channels that use it), naming the site the request comes from; the size
// of a download in words; the place and size of a page's new window inside the work area.
// Does not yet: languages other than the two Chinese scripts.

#include "platform/TextScript.h"
#include "platform/Types.h"
#include "platform/web/DownloadJob.h"
#include "platform/web/NewWindow.h"

#include <cstdint>
#include <optional>
#include <string>

// The script of the program's own words; the launcher sets it from its channel once at start.
void SetProgramTextScript(TChineseScript script);
TChineseScript ProgramTextScript();

enum class TScriptDialogKind { Alert, Confirm, Prompt, BeforeUnload };

struct TScriptDialogText {
    std::string Title;
    std::string Text;     // the site's host, then the page's message
    std::string Accept;   // the first, default button
    std::string Cancel;   // empty for an alert, which has one button
    std::string StopMore; // the choice that keeps the page from opening more dialogs
};
TScriptDialogText ScriptDialogText(TScriptDialogKind kind, TChineseScript script,
                                   const std::string &host, const std::string &message);

// "1.5 MB", "640 KB", "12 B": a size as a player reads it, in units of 1024.
std::string ByteSizeText(std::uint64_t bytes);

// The question before a download: the file's name, its size when the server said it, and
// the site; Save or Cancel.
TDownloadText DownloadQuestion(TChineseScript script, const std::string &fileName,
                               std::optional<std::uint64_t> size, const std::string &host);
// The progress line while a download runs: received so far, of the whole when known.
std::string DownloadProgressText(TChineseScript script, const std::string &fileName,
                                 std::uint64_t received, std::optional<std::uint64_t> size);
// The notice at the end: saved (where) or failed; Accept opens the folder, Cancel closes.
TDownloadText DownloadFinishedNotice(TChineseScript script, const std::string &fileName,
                                     const std::string &folder);
TDownloadText DownloadFailedNotice(TChineseScript script, const std::string &fileName);

struct TPopupRequest {
    std::optional<int> Width, Height; // the content size the page asked for, if it did
    std::optional<int> Left, Top;     // the place it asked for, if it did
};
// Where a page's new window goes: the size asked for, otherwise the popups' size,
// never larger than the work area nor smaller than a usable 200 x 150; at the place asked for,
// pulled wholly inside the work area. Without a place asked for, the rectangle is centred;
// an engine whose desktop places new windows itself may leave the place to it.
TRect PopupBounds(const TPopupRequest &request, const TRect &workArea);

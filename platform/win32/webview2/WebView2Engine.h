#pragma once
// The web engine of the Win32 browser peer when the WebView2 runtime is installed, and the
// choice between it and the system's WebBrowser control.
//
// Implements: IWebEngine over a WebView2 view (WebView2Host.h): navigation plain, to the
// program's own HTML, or with method, headers and body replayed as a web-resource request
// (a hand-off's request arrives in the game window as the page sent it); BeforeNavigate for
// the page and its frames with Cancel passed back, form bodies reported by the frame script;
// NavigateComplete, DownloadComplete and DocumentComplete in the order the other engines raise
// them; titles; LoadFailed for the network's failures, with the program's error page shown
// under the failing address; ProcessEnded when the page's process ended (or stayed hung past
// the grace period), so the browser control's recovery rule applies; the keys the view offers
// (function keys, Ctrl and Alt combinations) handed to the application's message hook as key
// messages, taken from the page when the hook takes them, and the keys that would take the
// page back or forward in its history kept from it; requests made before the view exists kept
// and replayed once it does. When the runtime cannot make the view, the engine gives way to
// the system's WebBrowser control, which gets everything asked of the engine until then, and
// nothing is said to the player.
// A page's script dialogs, the leave-page question included, are the program's own (its words,
// the site's host, a choice to stop them from the second on) once a dialog box is installed
// (SetWin32PageDialogBox); until then the runtime shows its own.
// Downloads are the player's to agree to once a presenter is installed (SetWin32DownloadBox):
// the question with the file's name, size and site; the file saved in the Downloads folder
// under a free name, never over another; its progress (closing it stops the download) and a
// notice at its end. Until then, and on runtimes without downloads in their view, the
// runtime's own window.
// Does not yet: keys the view does not offer (plain letters, Backspace: the runtime never goes
// back on Backspace).

#include "platform/web/PageDialogs.h"
#include "platform/win32/DownloadPresenter.h"
#include "platform/win32/Win32WebEngine.h"

#include <functional>
#include <memory>
#include <string>

class TWebView2Session;
class IWebBrowserHostEvents;

// For an engine without the system control behind it: the control's events go nowhere.
IWebBrowserHostEvents &NoControlEvents();

// A script dialog to put to the player: modal, owned by the page's window, answered before the
// box returns.
struct TPageDialogQuestion {
    TScriptDialogKind Kind = TScriptDialogKind::Alert;
    TScriptDialogText Text;  // in the program's words, the site's host in the text
    std::string DefaultText; // a prompt's first answer
    bool OfferStop = false;  // the choice to stop the page's dialogs (from its second on)
    HWND Owner = nullptr;
};
struct TPageDialogAnswer {
    bool Accepted = false;
    std::string Text;      // a prompt's answer
    bool StopMore = false; // the player stopped the page's dialogs
};
using TPageDialogBox = std::function<TPageDialogAnswer(const TPageDialogQuestion &)>;

// What the views' downloads show the player (DownloadPresenter.h). Views made after this is
// set ask it; with none, the runtime shows its own download window.
void SetWin32DownloadBox(IDownloadPresenter *box);
// Where downloads go; the player's Downloads known folder unless a test says otherwise.
void SetWin32DownloadsFolder(std::function<std::string()> folder);

// The Win32 dialog box the engines show a page's script dialogs in. Views made after this is
// set show the program's boxes; with none, the runtime's own.
void SetWin32PageDialogBox(TPageDialogBox box);

// Makes the system's WebBrowser control when the WebView2 view cannot be made.
using TFallbackEngineFactory = std::function<std::unique_ptr<IWin32WebEngine>(void *parent)>;

// An engine on WebView2 in parent (an HWND) that turns into the fallback engine if the view
// cannot be made.
std::unique_ptr<IWin32WebEngine> CreateWebView2Engine(void *parent, TWebView2Session &session,
                                                      TFallbackEngineFactory fallback);

// Chooses the engine for the whole program from the registry (WebView2 where a runtime is
// installed, the system control otherwise), starts the runtime with the channel's user-data
// folder, and makes the matching URL cache the cache cleaner's. Once, before the first window.
// A second account (platform/Instances.h) has WebView2 data of its own; the system control has
// one store per user, so it never runs a second account.
void ChooseWin32WebEngine(int channel, int account = 1);

// The engine for a browser peer's window (an HWND), as chosen.
std::unique_ptr<IWin32WebEngine> CreateChosenWebEngine(void *parent);

// The engine the program's pages get on Windows, chosen once at start.

#include "platform/Windows.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/WebEngine.h"
#include "platform/win32/PageDialogBox.h"
#include "platform/win32/Win32UrlCache.h"
#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2Start.h"
#include "platform/win32/webview2/WebView2UrlCache.h"

#include <memory>

namespace {

// How long the cache cleaner waits for the runtime to clear its cache.
constexpr unsigned kClearTimeoutMs = 20000;

std::unique_ptr<TWebView2Session> gSession;
std::unique_ptr<IUrlCache> gWebView2Cache;

void UseSystemControl(const std::string &note) {
    SetWebEngineInUse(note.empty() ? "WebBrowser control" : "WebBrowser control (" + note + ")");
    // The control fills WinINet's cache, which the cleaner walks entry by entry.
    InstallWin32UrlCache();
}

// A page's new window: the size it asked for, or the popups' size, inside the work
// area; where it asked to be, or where the desktop puts new windows.
TWebView2Bounds PlaceNewWindow(const TWebView2NewWindow &request) {
    TPopupRequest asked;
    if (request.HasSize) {
        asked.Width = request.Width;
        asked.Height = request.Height;
    }
    if (request.HasPosition) {
        asked.Left = request.Left;
        asked.Top = request.Top;
    }
    const TRect b = PopupBounds(asked, GetWorkArea());
    return TWebView2Bounds{b.Left, b.Top, b.Width(), b.Height(), request.HasPosition};
}

// A page's script dialog in the program's own box, as the system control's pages get it.
TPageDialogAnswer AskInProgramBox(const TPageDialogQuestion &q) {
    pagebox::TBoxText box;
    box.Title = q.Text.Title;
    box.Text = q.Text.Text;
    box.Accept = q.Text.Accept;
    box.Cancel = q.Text.Cancel;
    if (q.OfferStop)
        box.Choice = q.Text.StopMore + "(&N)";
    if (q.Kind == TScriptDialogKind::Prompt) {
        box.Entry = true;
        box.EntryText = q.DefaultText;
    }
    const pagebox::TBoxAnswer answer = pagebox::Ask(q.Owner, box);
    return TPageDialogAnswer{answer.Accepted, answer.EntryText, answer.Choice};
}

} // namespace

void ChooseWin32WebEngine(int channel, int account) {
    gSession = MakeWebView2Session(channel, account);
    if (!gSession) {
        UseSystemControl({});
        return;
    }
    const std::string runtime = gSession->Description();
    // Nothing is said to the player when the runtime does not start: the pages move to the
    // system control, and the version label's tooltip tells support what happened.
    gSession->OnFailed = [runtime] { UseSystemControl(runtime + " did not start"); };
    gSession->PlaceNewWindow = PlaceNewWindow;
    // The pages' dialogs and downloads are the program's own, as on the system control.
    SetWin32PageDialogBox(AskInProgramBox);
    SetWin32DownloadBox(&ProgramDownloadPresenter());
    SetWebEngineInUse(runtime);
    TWebView2Session *session = gSession.get();
    gWebView2Cache = std::make_unique<TWebView2UrlCache>(
        [session] { return ClearWebView2Cache(*session, kClearTimeoutMs); });
    SetUrlCache(gWebView2Cache.get());
    // The login page is what the player waits for: the runtime starts before the windows.
    gSession->WhenStarted([](void *) {});
}

std::unique_ptr<IWin32WebEngine> CreateChosenWebEngine(void *parent) {
    if (gSession && !gSession->Failed())
        return CreateWebView2Engine(parent, *gSession, CreateWin32WebEngine);
    return CreateWin32WebEngine(parent);
}

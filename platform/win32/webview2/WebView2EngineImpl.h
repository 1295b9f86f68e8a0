#pragma once
// The WebView2 engine's class, shared by the two files that define it: WebView2Engine.cpp
// (what the program asks of the engine) and WebView2EngineEvents.cpp (what the view reports,
// turned into the engine's events). Nothing else includes it.

#include "platform/win32/webview2/WebView2Downloads.h"
#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2View.h"

#include "platform/Forms.h"
#include "platform/Windows.h"
#include "platform/web/BrowserKeys.h"
#include "platform/web/DialogBudget.h"
#include "platform/web/DownloadJob.h"
#include "platform/web/Downloads.h"
#include "platform/web/EngineAdapter.h"
#include "platform/web/FormCapture.h"
#include "platform/web/FrameReport.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"
#include "platform/web/WebRequest.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/webview2/WebView2Host.h"
#include "platform/win32/webview2/WebView2Start.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace webview2 {

// The program's box for a page's script dialogs (SetWin32PageDialogBox); empty until it is set.
TPageDialogBox &DialogBox();
// The script every document gets before the page's own.
std::string DocumentScript();

class TWebView2Engine final : public IWebView2View,
                              private IWebView2HostEvents,
                              private TWebEngineAdapter {
public:
    using TUnavailable = std::function<void()>;

    TWebView2Engine(void *parent, TWebView2Session &session, TUnavailable unavailable)
        : FUnavailable(std::move(unavailable)), FHost(parent, session, this) {
        FHost.AddDocumentScript(DocumentScript());
        if (DialogBox())
            FHost.OwnScriptDialogs();
        if (WebView2DownloadBox())
            FHost.OwnDownloads();
    }

    std::vector<TAsk> TakeBacklog() override { return std::exchange(FBacklog, {}); }
    IWebEngineEvents *Events() const override { return FEvents; }
    bool KeepsPaceHidden() const override { return FKeepsPaceHidden; }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }
    void Navigate(const TWebRequest &request) override;
    void Stop() override;
    bool Busy() const override { return !FBacklog.empty() || FAsked || FLoading; }
    std::string LocationURL() const override;
    std::string Title() const override { return FHost.Title(); }
    bool HasDocument() const override { return FReady && FCommitted; }
    void RunScript(const std::string &script) override;
    void SetPageVisible(bool visible) override;
    bool PageVisible() const override { return FPageVisible; }
    void LoadHtml(const std::string &html) override;
    // The runtime slows a view down when it is told the view is hidden; the host tells it so
    // when the window goes, unless the view is to keep its pace. Kept here too for an engine
    // that takes over.
    void SetKeepsPaceHidden(bool keep) override;
    void SetMuted(bool muted) override;
    bool Muted() const override { return FMuted; }
    void Snapshot(std::function<void(std::string)> done) override;

    void ExitPageFullScreen() override;
    void SetZoomPercent(int percent) override { FHost.SetZoomFactor(percent / 100.0); }
    int ZoomPercent() const override { return int(FHost.ZoomFactor() * 100.0 + 0.5); }

    // IWin32WebEngine
    void SetBounds(int left, int top, int width, int height) override;
    bool Created() const override { return !FFailed; }
    IWebBrowserHostEvents &ControlEvents() override { return NoControlEvents(); }
    void TakeFocus() override { FHost.Focus(); }

private:
    // A load of the program's own that is not to be reported as the page's navigation.
    enum class TInternal {
        None,
        Html,      // LoadHtml: reported as about:blank, as the other engines report it
        ErrorPage, // the page LoadFailed returned: reported under the failing address
        Replay,    // the page that submits a replayed form: not reported itself
    };

    // The program's page for a top page that failed, under the failing address.
    void ShowErrorPage(const std::string &url, const std::string &html);

    // IWebView2HostEvents
    void Created(bool ok) override;

    void NavigationStarting(const TWebView2Navigation &n, bool &cancel) override;

    void NavigationCompleted(unsigned long long id, const std::string &url, bool top, bool success,
                             int status) override;

    void ScriptDialog(const TWebView2Dialog &dialog, TWebView2DialogAnswer &answer) override;

    // What the player is asked or shown for a download goes through Safely: a handler's
    // exception must not unwind through the runtime's call.

    void DownloadStarting(const TWebView2Download &d, TWebView2DownloadAnswer &answer) override;
    void DownloadProgress(int id, long long received, long long total) override;
    void DownloadEnded(int id, bool whole, const std::string &) override;

    void TitleChanged(const std::string &title) override;

    void ProcessFailed(TWebView2ProcessFailure failure) override;

    void WebMessage(const std::string &message, const std::string &source) override;

    void FullScreenElementChanged(bool fullScreen) override;
    void ZoomAsked(int steps) override;

    bool AcceleratorKey(const TWebView2Key &key) override;

    // The view withholds a key's command only by keeping the key from the page as well, so
    // Backspace, which is a command of the system control's alone (this runtime goes nowhere
    // on it) and which a page's text fields need, stays the page's.
    static bool WithholdsCommandOf(const TWebView2Key &key);

    bool FPageFullScreen = false;
    TWebFrame FrameOf(bool top) const { return top ? TopFrame() : SubFrame(nullptr, {}); }

    TUnavailable FUnavailable;
    std::vector<TAsk> FBacklog;
    TPendingForm FPendingForm;
    TReportBudget FReportBudget;
    std::vector<unsigned long long> FCancelled;
    // A load of the program's own asked for, and then under way (its navigation's id).
    TInternal FInternal = TInternal::None;
    std::optional<std::pair<unsigned long long, TInternal>> FInternalLoad;
    std::string FErrorUrl;
    std::optional<std::chrono::steady_clock::time_point> FUnresponsiveSince;
    bool FReady = false;
    bool FFailed = false;
    bool FAsked = false;
    bool FLoading = false;
    bool FCommitted = false;
    bool FPageVisible = true;
    bool FKeepsPaceHidden = false;
    TWebView2Downloads FDownloads{FHost};
    TDialogBudget FDialogs;
    bool FMuted = false;
    // Last: its view reports into the members above.
    TWebView2Host FHost;
};

} // namespace webview2

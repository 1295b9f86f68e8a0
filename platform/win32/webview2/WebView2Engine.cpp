#include "platform/win32/webview2/WebView2Engine.h"

#include "platform/Downloads.h"
#include "platform/FormCapture.h"
#include "platform/Forms.h"
#include "platform/PageDialogs.h"
#include "platform/WebRequest.h"
#include "platform/Windows.h"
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

namespace {

// The runtime's values of the key messages and keys the engine looks at.
constexpr unsigned kSysKeyDown = 0x0104;
constexpr unsigned kBrowserBack = 0xA6;
constexpr unsigned kBrowserForward = 0xA7;

// COREWEBVIEW2_WEB_ERROR_STATUS values.
enum : int {
    kStatusUnknown = 0,
    kStatusServerUnreachable = 6,
    kStatusTimeout = 7,
    kStatusInvalidResponse = 8,
    kStatusAborted = 9,
    kStatusReset = 10,
    kStatusDisconnected = 11,
    kStatusCannotConnect = 12,
    kStatusNameNotResolved = 13,
    kStatusCanceled = 14,
    kStatusRedirectFailed = 15,
    kStatusUnexpected = 16,
};

// Only the network's failures are the player's to hear about. An HTTP error comes with the
// server's own page (it reports no status of its own), a load that was stopped or replaced is
// no failure, and a certificate the runtime refuses gets the runtime's own page.
std::optional<TLoadFailure> FailureOf(int status) {
    switch (status) {
    case kStatusNameNotResolved:
        return TLoadFailure::NotFound;
    case kStatusServerUnreachable:
    case kStatusDisconnected:
    case kStatusCannotConnect:
    case kStatusAborted:
    case kStatusReset:
        return TLoadFailure::NoConnection;
    case kStatusTimeout:
        return TLoadFailure::NoAnswer;
    case kStatusInvalidResponse:
    case kStatusRedirectFailed:
    case kStatusUnexpected:
        return TLoadFailure::Other;
    default:
        return std::nullopt;
    }
}

IDownloadPresenter *gDownloadBox = nullptr;

std::function<std::string()> &DownloadsFolderOf() {
    static std::function<std::string()> folder = WindowsDownloadsFolder;
    return folder;
}

std::filesystem::path PathOf(const std::string &utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The last part of a path the runtime suggested: the name the server gave the file.
std::string FileNameOf(const std::string &path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TPageDialogBox &DialogBox() {
    static TPageDialogBox box;
    return box;
}

// The host of an address, as the dialogs name the site: no scheme, user, port or path.
std::string HostOf(const std::string &url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos)
        rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[')
        return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

TScriptDialogKind DialogKindOf(int kind) {
    switch (kind) {
    case 1:
        return TScriptDialogKind::Confirm;
    case 2:
        return TScriptDialogKind::Prompt;
    case 3:
        return TScriptDialogKind::BeforeUnload;
    default:
        return TScriptDialogKind::Alert;
    }
}

// The frame script posts through window.webkit.messageHandlers.<channel>; the view offers
// window.chrome.webview instead, so an object of that shape is made over it first.
std::string DocumentScript() {
    return std::string("(function(){try{if(!window.webkit&&window.chrome&&window.chrome.webview)"
                       "window.webkit={messageHandlers:{") +
           kFrameScriptChannel +
           ":{postMessage:function(m){window.chrome.webview.postMessage(m);}}}};}catch(e){}})();"
           "\n" +
           std::string(FrameScript().data());
}

// The fields of a flat JSON object whose values are strings, as the frame script sends them.
// Anything else (nesting, numbers) ends the reading; what was read so far is kept.
std::vector<std::pair<std::string, std::string>> StringFields(const std::string &json) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    auto skip = [&] {
        while (at < json.size() &&
               (json[at] == ' ' || json[at] == '\t' || json[at] == '\n' || json[at] == '\r'))
            ++at;
    };
    auto hex = [&](std::size_t from, unsigned &value) {
        if (from + 4 > json.size())
            return false;
        value = 0;
        for (std::size_t i = from; i < from + 4; ++i) {
            const char c = json[i];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    };
    auto put = [](std::string &out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    };
    auto text = [&](std::string &out) {
        if (at >= json.size() || json[at] != '"')
            return false;
        ++at;
        while (at < json.size() && json[at] != '"') {
            char c = json[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= json.size())
                return false;
            c = json[at++];
            switch (c) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = 0;
                if (!hex(at, code))
                    return false;
                at += 4;
                // A pair of surrogates is one character.
                if (code >= 0xD800 && code < 0xDC00 && at + 6 <= json.size() && json[at] == '\\' &&
                    json[at + 1] == 'u') {
                    unsigned low = 0;
                    if (hex(at + 2, low) && low >= 0xDC00 && low < 0xE000) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        at += 6;
                    }
                }
                if (code >= 0xD800 && code < 0xE000)
                    code = 0xFFFD; // a lone surrogate
                put(out, code);
                break;
            }
            default:
                out += c;
                break; // \" \\ \/
            }
        }
        if (at >= json.size())
            return false;
        ++at;
        return true;
    };
    skip();
    if (at >= json.size() || json[at] != '{')
        return fields;
    ++at;
    for (;;) {
        skip();
        std::string name, value;
        if (!text(name))
            break;
        skip();
        if (at >= json.size() || json[at] != ':')
            break;
        ++at;
        skip();
        if (!text(value))
            break;
        fields.emplace_back(std::move(name), std::move(value));
        skip();
        if (at >= json.size() || json[at] != ',')
            break;
        ++at;
    }
    return fields;
}

class TWebView2Engine final : public IWin32WebEngine, private IWebView2HostEvents {
public:
    using TUnavailable = std::function<void()>;

    TWebView2Engine(void *parent, TWebView2Session &session, TUnavailable unavailable)
        : FUnavailable(std::move(unavailable)), FHost(parent, session, this) {
        FHost.AddDocumentScript(DocumentScript());
        if (DialogBox())
            FHost.OwnScriptDialogs();
        if (gDownloadBox)
            FHost.OwnDownloads();
    }

    // What was asked of the engine before its view existed, in order, for the engine that
    // takes over should the view never come.
    struct TAsk {
        bool Html = false;
        TWebRequest Request;
        std::string Text;
    };
    std::vector<TAsk> TakeBacklog() { return std::exchange(FBacklog, {}); }
    IWebEngineEvents *Events() const { return FEvents; }
    bool KeepsPaceHidden() const { return FKeepsPaceHidden; }

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }
    void Navigate(const TWebRequest &request) override {
        if (!FReady) {
            FBacklog.push_back({false, request, {}});
            return;
        }
        FPendingForm.Clear();
        FInternal = TInternal::None;
        FErrorUrl.clear();
        FAsked = true;
        if (IsPlainBlank(request)) {
            FHost.Navigate("about:blank");
        } else if (CarriesBody(request) || !request.Headers.empty()) {
            // Method, headers and body go as given; a runtime too old for a request of ours
            // gets a page that submits the form again.
            if (!FHost.NavigateRequest(request)) {
                FInternal = TInternal::Replay;
                FHost.NavigateToString(FormReplayPage(request));
            }
        } else {
            FHost.Navigate(request.Url);
        }
    }
    void Stop() override {
        FBacklog.clear();
        FAsked = false;
        FHost.Stop();
    }
    bool Busy() const override { return !FBacklog.empty() || FAsked || FLoading; }
    std::string LocationURL() const override {
        return FErrorUrl.empty() ? FHost.Source() : FErrorUrl;
    }
    std::string Title() const override { return FHost.Title(); }
    bool HasDocument() const override { return FReady && FCommitted; }
    void RunScript(const std::string &script) override {
        if (FReady)
            FHost.ExecuteScript(script);
    }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        FHost.SetVisible(visible);
    }
    bool PageVisible() const override { return FPageVisible; }
    void LoadHtml(const std::string &html) override {
        if (!FReady) {
            FBacklog.push_back({true, {}, html});
            return;
        }
        FPendingForm.Clear();
        FErrorUrl.clear();
        FAsked = true;
        FInternal = TInternal::Html;
        FHost.NavigateToString(html);
    }
    void ShowLoadError(const std::string &url, const std::string &html) override {
        FInternal = TInternal::ErrorPage;
        FErrorUrl = url;
        FShowedLoadError = true;
        FHost.NavigateToString(html);
    }
    // The runtime slows a view down when it is told the view is hidden; the host tells it so
    // when the window goes, unless the view is to keep its pace. Kept here too for an engine
    // that takes over.
    void SetKeepsPaceHidden(bool keep) override {
        FKeepsPaceHidden = keep;
        FHost.SetKeepsPaceHidden(keep);
    }
    void SetMuted(bool muted) override {
        FMuted = muted;
        FHost.SetMuted(muted);
    }
    bool Muted() const { return FMuted; }
    void Snapshot(std::function<void(std::string)> done) override {
        FHost.CapturePreview(std::move(done));
    }

    // IWin32WebEngine
    void SetBounds(int left, int top, int width, int height) override {
        FHost.SetBounds(left, top, width, height);
    }
    bool Created() const override { return !FFailed; }
    IWebBrowserHostEvents &ControlEvents() override { return NoControlEvents(); }
    void TakeFocus() override { FHost.Focus(); }

private:
    // A load of the program's own that is not to be reported as the page's navigation.
    enum class TInternal {
        None,
        Html,      // LoadHtml: reported as about:blank, as the other engines report it
        ErrorPage, // ShowLoadError: reported under the failing address
        Replay,    // the page that submits a replayed form: not reported itself
    };

    template <class F> void Raise(F &&f) {
        if (!FEvents)
            return;
        if (Application)
            Application->SafeCall(std::forward<F>(f));
        else
            f();
    }

    // IWebView2HostEvents
    void Created(bool ok) override {
        if (!ok) {
            FFailed = true;
            if (FUnavailable)
                FUnavailable(); // may replace this engine; nothing of it is touched after
            return;
        }
        FReady = true;
        FFailed = false;
        FHost.SetVisible(FPageVisible);
        // The page a view had before its browser process ended comes back through the
        // recovery rule (ProcessEnded); what was asked meanwhile goes now.
        for (TAsk &ask : TakeBacklog()) {
            if (ask.Html)
                LoadHtml(ask.Text);
            else
                Navigate(ask.Request);
        }
    }

    void NavigationStarting(const TWebView2Navigation &n, bool &cancel) override {
        TInternal internal = TInternal::None;
        if (n.TopLevel) {
            FAsked = false;
            FUnresponsiveSince.reset();
            // The next top navigation after a load of the program's own is that load.
            internal = std::exchange(FInternal, TInternal::None);
            if (internal != TInternal::None)
                FInternalLoad = {n.Id, internal};
            else
                FInternalLoad.reset();
            if (internal == TInternal::ErrorPage || internal == TInternal::Replay) {
                // The error page is the failed navigation's; the replay page submits a
                // request that was already decided on.
                FLoading = true;
                return;
            }
        }
        TWebRequest r;
        r.Url = internal == TInternal::Html ? "about:blank" : n.Url;
        r.Headers = n.Headers;
        if (n.TopLevel) {
            // A form the frame script reported just before goes with this navigation. The
            // view does not say whether a navigation is a form's, so a redirect is the only
            // one ruled out; a report older than a few seconds is dropped in any case.
            FPendingForm.TakeInto(r, !n.Redirected, std::chrono::steady_clock::now());
        }
        Raise([&] { FEvents->BeforeNavigate(FrameOf(n.TopLevel), r, cancel); });
        if (cancel) {
            FCancelled.push_back(n.Id);
            return;
        }
        if (n.TopLevel) {
            FLoading = true;
            FErrorUrl.clear();
        }
    }

    void NavigationCompleted(unsigned long long id, const std::string &url, bool top, bool success,
                             int status) override {
        for (auto it = FCancelled.begin(); it != FCancelled.end(); ++it)
            if (*it == id) {
                FCancelled.erase(it);
                return; // refused before it started: nothing loaded, nothing to report
            }
        if (!top) {
            if (success)
                Raise([&] {
                    FEvents->NavigateComplete(FrameOf(false), url);
                    FEvents->DocumentComplete(FrameOf(false), url);
                });
            return;
        }
        FLoading = false;
        if (FInternalLoad && FInternalLoad->first == id) {
            const TInternal kind = FInternalLoad->second;
            FInternalLoad.reset();
            if (kind == TInternal::Replay)
                return; // the replayed request's own navigation follows
            FCommitted = true;
            const std::string shown = kind == TInternal::ErrorPage ? FErrorUrl : "about:blank";
            RaiseLoaded(shown);
            return;
        }
        if (success || status == kStatusUnknown) {
            FCommitted = true;
            // A page that stopped its dialogs gets them back once another page loads.
            FDialogs = 0;
            FNoMoreDialogs = false;
            RaiseLoaded(url);
            return;
        }
        if (status == kStatusCanceled) {
            Raise([&] { FEvents->DownloadComplete(); });
            return;
        }
        const std::optional<TLoadFailure> failure = FailureOf(status);
        FShowedLoadError = false;
        if (failure)
            Raise([&] { FEvents->LoadFailed(url, *failure); });
        if (std::exchange(FShowedLoadError, false))
            return; // the program's page reports itself once it has loaded
        // The runtime's own error page stands under the failing address.
        FCommitted = true;
        RaiseLoaded(url);
    }

    void ScriptDialog(const TWebView2Dialog &dialog, TWebView2DialogAnswer &answer) override {
        const TScriptDialogKind kind = DialogKindOf(dialog.Kind);
        if (FNoMoreDialogs) {
            // Questions are answered "cancel", except that the player may always leave.
            answer.Accepted =
                kind == TScriptDialogKind::Alert || kind == TScriptDialogKind::BeforeUnload;
            return;
        }
        TPageDialogQuestion question;
        question.Kind = kind;
        question.Text =
            ScriptDialogText(kind, ProgramTextScript(), HostOf(dialog.Uri), dialog.Message);
        question.DefaultText = dialog.DefaultText;
        // A page's first dialog is rarely a nuisance; from its second on, it may be stopped.
        question.OfferStop = ++FDialogs > 1;
        question.Owner = static_cast<HWND>(FHost.RootWindow());
        TPageDialogAnswer given;
        auto ask = [&] {
            if (DialogBox())
                given = DialogBox()(question);
        };
        if (Application)
            Application->SafeCall(ask);
        else
            ask();
        answer.Accepted = given.Accepted;
        answer.Text = given.Text;
        FNoMoreDialogs = question.OfferStop && given.StopMore;
    }

    static TDownloadWords Words(const TDownloadText &t) {
        return TDownloadWords{t.Title, t.Text, t.Accept, t.Cancel};
    }
    static const void *Key(int id) { return reinterpret_cast<const void *>(std::intptr_t(id)); }
    template <class F> static void Safely(F &&f) {
        if (Application)
            Application->SafeCall(std::forward<F>(f));
        else
            f();
    }

    void DownloadStarting(const TWebView2Download &d, TWebView2DownloadAnswer &answer) override {
        answer.Cancel = true;
        IDownloadPresenter *box = gDownloadBox;
        if (!box)
            return;
        const std::string name = SafeDownloadName(FileNameOf(d.SuggestedPath));
        const auto size =
            d.TotalBytes >= 0 ? std::optional<std::uint64_t>(d.TotalBytes) : std::nullopt;
        const TDownloadText question =
            DownloadQuestion(ProgramTextScript(), name, size, HostOf(d.Uri));
        bool agreed = false;
        Safely([&] { agreed = box->Ask(FHost.RootWindow(), Words(question)); });
        if (!agreed)
            return;
        // The folder is made only for a download the player agreed to.
        const std::string folder = DownloadsFolderOf() ? DownloadsFolderOf()() : std::string();
        std::error_code error;
        if (folder.empty() || (std::filesystem::create_directories(PathOf(folder), error), error))
            return;
        const std::string file = FreeDownloadName(name, [&](const std::string &candidate) {
            std::error_code ignored;
            return std::filesystem::exists(PathOf(folder) / PathOf(candidate), ignored);
        });
        answer.Cancel = false;
        const std::u8string full = (PathOf(folder) / PathOf(file)).u8string();
        answer.Path.assign(full.begin(), full.end());
        FDownloads[d.Id] = {file, folder, size, false};
    }

    void DownloadProgress(int id, long long received, long long total) override {
        const auto it = FDownloads.find(id);
        if (it == FDownloads.end() || !gDownloadBox)
            return;
        if (total >= 0)
            it->second.Size = std::uint64_t(total);
        const std::uint64_t got = std::uint64_t(received < 0 ? 0 : received);
        const auto size = it->second.Size;
        const std::optional<double> fraction =
            size && *size > 0 ? std::optional<double>(double(got) / double(*size)) : std::nullopt;
        const std::string title =
            DownloadQuestion(ProgramTextScript(), it->second.File, {}, "").Title;
        const std::string line =
            DownloadProgressText(ProgramTextScript(), it->second.File, got, size);
        Safely([&] {
            gDownloadBox->Progress(Key(id), FHost.RootWindow(), title, line, fraction, [this, id] {
                // Closing the progress is the player's stop.
                if (auto at = FDownloads.find(id); at != FDownloads.end())
                    at->second.Stopped = true;
                FHost.CancelDownload(id);
            });
        });
    }

    void DownloadEnded(int id, bool whole, const std::string &) override {
        const auto it = FDownloads.find(id);
        if (it == FDownloads.end())
            return;
        const TDownloading d = it->second;
        FDownloads.erase(it);
        if (!gDownloadBox)
            return;
        Safely([&] {
            gDownloadBox->ProgressEnded(Key(id));
            if (whole)
                gDownloadBox->Notice(
                    FHost.RootWindow(),
                    Words(DownloadFinishedNotice(ProgramTextScript(), d.File, d.Folder)), d.Folder);
            else if (!d.Stopped) // the player who stopped it needs no notice of that
                gDownloadBox->Notice(FHost.RootWindow(),
                                     Words(DownloadFailedNotice(ProgramTextScript(), d.File)),
                                     std::nullopt);
        });
    }

    void RaiseLoaded(const std::string &url) {
        Raise([&] {
            FEvents->NavigateComplete(FrameOf(true), url);
            FEvents->DownloadComplete();
            FEvents->DocumentComplete(FrameOf(true), url);
        });
    }

    void TitleChanged(const std::string &title) override {
        Raise([&] { FEvents->TitleChange(title); });
    }

    void ProcessFailed(TWebView2ProcessFailure failure) override {
        if (failure == TWebView2ProcessFailure::RenderUnresponsive) {
            // The runtime tells of a hung page again while it stays hung. A page may block
            // for a few seconds on its own; only one still hung past the grace period is
            // given up, by loading it again, which ends its process.
            const auto now = std::chrono::steady_clock::now();
            if (!FUnresponsiveSince) {
                FUnresponsiveSince = now;
                return;
            }
            if (now - *FUnresponsiveSince < std::chrono::seconds(kUnresponsiveGraceSeconds))
                return;
        }
        FUnresponsiveSince.reset();
        FCommitted = false;
        FLoading = false;
        FAsked = false;
        FInternal = TInternal::None;
        FInternalLoad.reset();
        FCancelled.clear();
        if (failure == TWebView2ProcessFailure::BrowserExited)
            FReady = false; // a new view is on its way (Created follows)
        Raise([&] { FEvents->ProcessEnded(); });
    }

    void WebMessage(const std::string &message) override {
        const auto fields = StringFields(message);
        auto field = [&](const char *name) {
            for (const auto &f : fields)
                if (f.first == name)
                    return f.second;
            return std::string();
        };
        // Frames report their own loads to engines that cannot see them; this one sees them
        // through the view's frame events, so only forms count here.
        if (field("kind") == "form")
            FPendingForm.Reported(
                {field("action"), field("method"), field("enctype"), field("body")},
                std::chrono::steady_clock::now());
    }

    bool AcceleratorKey(const TWebView2Key &key) override {
        MSG msg;
        msg.hwnd = static_cast<HWND>(FHost.RootWindow());
        msg.message = key.Message;
        msg.wParam = key.VirtualKey;
        msg.lParam = key.LParam;
        msg.time = GetTickCount();
        bool handled = false;
        if (Application)
            Application->SafeCall([&] { handled = Application->HookMessage(msg); });
        return handled || IsHistoryKey(key.Message, key.VirtualKey);
    }

    TWebFrame FrameOf(bool top) const {
        return top ? TWebFrame{this, true} : TWebFrame{nullptr, false};
    }

    TUnavailable FUnavailable;
    IWebEngineEvents *FEvents = nullptr;
    std::vector<TAsk> FBacklog;
    TPendingForm FPendingForm;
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
    bool FShowedLoadError = false;
    bool FKeepsPaceHidden = false;
    bool FMuted = false;
    // Downloads under way, by id.
    struct TDownloading {
        std::string File, Folder;
        std::optional<std::uint64_t> Size;
        bool Stopped = false; // by the player
    };
    std::map<int, TDownloading> FDownloads;
    int FDialogs = 0;            // the page's script dialogs so far
    bool FNoMoreDialogs = false; // the player stopped them
    // Last: its view reports into the members above.
    TWebView2Host FHost;
};

// The engine a browser peer holds: WebView2 while it works, the system control once it does
// not. The engine that gave way is kept until the peer goes, since it gives way from inside
// one of its own calls.
class TFallingBackEngine final : public IWin32WebEngine {
public:
    TFallingBackEngine(void *parent, TWebView2Session &session, TFallbackEngineFactory fallback)
        : FParent(parent), FFallback(std::move(fallback)) {
        auto engine = std::make_unique<TWebView2Engine>(parent, session, [this] { GiveWay(); });
        FWebView2 = engine.get();
        // The view may have failed already, inside the constructor (a runtime that cannot
        // start fails at once); the engine is in place before that is acted on.
        FEngine = std::move(engine);
        if (FGiveWayPending)
            GiveWay();
    }

    void SetEvents(IWebEngineEvents *events) override { FEngine->SetEvents(events); }
    void Navigate(const TWebRequest &request) override { FEngine->Navigate(request); }
    void Stop() override { FEngine->Stop(); }
    bool Busy() const override { return FEngine->Busy(); }
    std::string LocationURL() const override { return FEngine->LocationURL(); }
    std::string Title() const override { return FEngine->Title(); }
    bool HasDocument() const override { return FEngine->HasDocument(); }
    void RunScript(const std::string &script) override { FEngine->RunScript(script); }
    void SetPageVisible(bool visible) override {
        FVisible = visible;
        FEngine->SetPageVisible(visible);
    }
    bool PageVisible() const override { return FEngine->PageVisible(); }
    IOleInPlaceActiveObject *ActiveObject() override { return FEngine->ActiveObject(); }
    void LoadHtml(const std::string &html) override { FEngine->LoadHtml(html); }
    void ShowLoadError(const std::string &url, const std::string &html) override {
        FEngine->ShowLoadError(url, html);
    }
    void SetKeepsPaceHidden(bool keep) override { FEngine->SetKeepsPaceHidden(keep); }
    void SetMuted(bool muted) override { FEngine->SetMuted(muted); }
    void Snapshot(std::function<void(std::string)> done) override {
        FEngine->Snapshot(std::move(done));
    }
    void SetBounds(int left, int top, int width, int height) override {
        FBounds = {{left, top, width, height}};
        FEngine->SetBounds(left, top, width, height);
    }
    bool Created() const override { return FEngine->Created(); }
    IWebBrowserHostEvents &ControlEvents() override { return FEngine->ControlEvents(); }
    void TakeFocus() override { FEngine->TakeFocus(); }

private:
    void GiveWay() {
        if (!FEngine) {
            FGiveWayPending = true;
            return;
        }
        if (!FWebView2 || !FFallback)
            return;
        TWebView2Engine &old = *FWebView2;
        FWebView2 = nullptr;
        std::unique_ptr<IWin32WebEngine> next = FFallback(FParent);
        if (!next)
            return;
        next->SetEvents(old.Events());
        next->SetBounds(FBounds[0], FBounds[1], FBounds[2], FBounds[3]);
        next->SetPageVisible(FVisible);
        next->SetKeepsPaceHidden(old.KeepsPaceHidden());
        next->SetMuted(old.Muted());
        const auto backlog = old.TakeBacklog();
        FRetired = std::exchange(FEngine, std::move(next));
        for (const auto &ask : backlog) {
            if (ask.Html)
                FEngine->LoadHtml(ask.Text);
            else
                FEngine->Navigate(ask.Request);
        }
    }

    void *FParent;
    TFallbackEngineFactory FFallback;
    std::unique_ptr<IWin32WebEngine> FEngine;
    std::unique_ptr<IWin32WebEngine> FRetired;
    TWebView2Engine *FWebView2 = nullptr;
    bool FGiveWayPending = false;
    bool FVisible = true;
    std::array<int, 4> FBounds{};
};

} // namespace

IWebBrowserHostEvents &NoControlEvents() {
    class TNone final : public IWebBrowserHostEvents {
        void BeforeNavigate2(const TBrowserNavigation &, bool &) override {}
        void NavigateComplete2(const std::string &, bool) override {}
        void DocumentComplete(const std::string &, bool) override {}
        void NewWindow(const TBrowserNewWindow &, bool &, TWebBrowserHost *&) override {}
    };
    static TNone none;
    return none;
}

void SetWin32DownloadBox(IDownloadPresenter *box) {
    gDownloadBox = box;
}

void SetWin32DownloadsFolder(std::function<std::string()> folder) {
    DownloadsFolderOf() = std::move(folder);
}

void SetWin32PageDialogBox(TPageDialogBox box) {
    DialogBox() = std::move(box);
}

bool IsHistoryKey(unsigned message, unsigned virtualKey) {
    if (virtualKey == kBrowserBack || virtualKey == kBrowserForward)
        return true;
    return message == kSysKeyDown &&
           (virtualKey == unsigned(VK_LEFT) || virtualKey == unsigned(VK_RIGHT));
}

std::unique_ptr<IWin32WebEngine> CreateWebView2Engine(void *parent, TWebView2Session &session,
                                                      TFallbackEngineFactory fallback) {
    return std::make_unique<TFallingBackEngine>(parent, session, std::move(fallback));
}

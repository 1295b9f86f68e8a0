#include "platform/win32/Win32WebEngine.h"

#include "platform/Forms.h"
#include "platform/win32/WebBrowserHost.h"

#include <optional>
#include <utility>

namespace {

class TWin32WebEngine final : public IWin32WebEngine, private IWebBrowserHostEvents {
public:
    explicit TWin32WebEngine(void *parent) : FHost(parent, this) {}

    // IWebEngine
    void SetEvents(IWebEngineEvents *events) override { FEvents = events; }
    void Navigate(const TWebRequest &request) override {
        if (IsPlainBlank(request))
            FHost.Navigate(std::string("about:blank"));
        else
            FHost.Navigate(request);
    }
    void Stop() override { FHost.Stop(); }
    bool Busy() const override { return FHost.Busy(); }
    std::string LocationURL() const override { return FHost.LocationURL(); }
    std::string Title() const override { return {}; }
    bool HasDocument() const override { return FHost.HasDocument(); }
    void RunScript(const std::string &script) override { FHost.ExecScript(script); }
    void SetPageVisible(bool visible) override {
        FPageVisible = visible;
        if (visible)
            FHost.Show();
        else
            FHost.Hide();
    }
    bool PageVisible() const override { return FPageVisible; }

    // IWin32WebEngine
    void SetBounds(int left, int top, int width, int height) override {
        FHost.SetBounds(left, top, width, height);
    }
    bool Created() const override { return FHost.Created(); }

private:
    // A frame of the page has no identity of its own in the control's plain reports, so
    // every frame is reported as the one "not top" frame, as the WebKit engine does.
    TWebFrame FrameOf(bool topLevel) const {
        return topLevel ? TWebFrame{this, true} : TWebFrame{nullptr, false};
    }

    // An exception thrown by a handler goes to the application's handler: it must not
    // unwind through the control's COM call.
    template <class F> void Raise(F &&f) {
        if (!FEvents)
            return;
        if (Application)
            Application->SafeCall(std::forward<F>(f));
        else
            f();
    }

    // IWebBrowserHostEvents
    void BeforeNavigate2(const TBrowserNavigation &navigation, bool &cancel) override {
        TWebRequest request;
        request.Url = navigation.Url;
        request.Flags = static_cast<int>(navigation.Flags);
        request.TargetFrameName = navigation.TargetFrame;
        // The control reports no method: it posts exactly when it carries a body.
        request.Method = navigation.PostData.empty() ? "GET" : "POST";
        request.PostData.assign(navigation.PostData.begin(), navigation.PostData.end());
        request.Headers = navigation.Headers;
        Raise([&] { FEvents->BeforeNavigate(FrameOf(navigation.TopLevel), request, cancel); });
    }
    void NavigateComplete2(const std::string &url, bool topLevel) override {
        Raise([&] { FEvents->NavigateComplete(FrameOf(topLevel), url); });
    }
    void DocumentComplete(const std::string &url, bool topLevel) override {
        Raise([&] {
            if (topLevel)
                FEvents->DownloadComplete();
            FEvents->DocumentComplete(FrameOf(topLevel), url);
        });
    }
    // Only the top page's failures to reach its server are told, as the other engines tell
    // them: an HTTP error status comes with the server's own page, and a load the program
    // cancelled is no failure.
    void NavigateError(const std::string &url, const std::string &frame, long statusCode,
                       bool &cancel) override {
        (void)cancel; // the control shows its own error page; the program's is not yet shown
        if (!frame.empty())
            return;
        const std::optional<TLoadFailure> failure = FailureOf(statusCode);
        if (failure)
            Raise([&] { FEvents->LoadFailed(url, *failure); });
    }
    // Only the failures to reach or read the server count: other results (an HTTP status, a
    // load that was stopped, a document the control has no viewer for) are not the network's.
    static std::optional<TLoadFailure> FailureOf(long status) {
        // The WinINet errors and the URL moniker's results, by value.
        switch (static_cast<unsigned long>(status)) {
        case 12007:      // ERROR_INTERNET_NAME_NOT_RESOLVED
        case 0x800C0005: // INET_E_RESOURCE_NOT_FOUND
            return TLoadFailure::NotFound;
        case 12029:      // ERROR_INTERNET_CANNOT_CONNECT
        case 0x800C0004: // INET_E_CANNOT_CONNECT
            return TLoadFailure::NoConnection;
        case 12002:      // ERROR_INTERNET_TIMEOUT
        case 0x800C000B: // INET_E_CONNECTION_TIMEOUT
            return TLoadFailure::NoAnswer;
        case 0x800C0002: // INET_E_INVALID_URL
        case 0x800C0007: // INET_E_DATA_NOT_AVAILABLE
        case 0x800C0008: // INET_E_DOWNLOAD_FAILURE (Wine's answer to a refused connection)
            return TLoadFailure::Other;
        default:
            return std::nullopt;
        }
    }

    // TODO(browser): a page's new window should open in one of the launcher's portal windows
    // (target set to that window's host); until then the control opens a window of its own.
    void NewWindow(const TBrowserNewWindow &, bool &cancel, TWebBrowserHost *&target) override {
        cancel = false;
        target = nullptr;
    }

    TWebBrowserHost FHost;
    IWebEngineEvents *FEvents = nullptr;
    bool FPageVisible = true;
};

} // namespace

std::unique_ptr<IWin32WebEngine> CreateWin32WebEngine(void *parent) {
    return std::make_unique<TWin32WebEngine>(parent);
}

// The runtime's environment, shared by the program's views: started once, and started again
// should its browser process end.
#include "platform/win32/webview2/WebView2Host.h"

#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/ComHandler.h"
#include "platform/win32/webview2/WebView2Text.h"

#include <algorithm>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The session.

struct TWebView2Session::TImpl {
    // NotStarted goes to Starting, then to Ready or Failed. EnvironmentLost takes Ready back to
    // NotStarted, while nothing leads out of Failed.
    enum class TState { NotStarted, Starting, Ready, Failed };
    TStart Start;
    std::string Description;
    TState State = TState::NotStarted;
    TComPtr<ICoreWebView2Environment> Environment;
    std::vector<std::function<void(void *)>> Waiting;
    // Bare pointers without a reference: each is good only until its owner calls ViewGone, which
    // has to come before the view is released.
    std::vector<ICoreWebView2 *> Views;
    TAliveFlag Alive;
};

TWebView2Session::TWebView2Session(TStart start, std::string description)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Start = std::move(start);
    FImpl->Description = std::move(description);
}

TWebView2Session::~TWebView2Session() = default;

// Calls done with the environment, or with null after a failure. When the outcome is already known
// that happens before this returns, so the caller must be ready for it; otherwise done is queued,
// and only the first caller starts the runtime.
void TWebView2Session::WhenStarted(std::function<void(void *)> done) {
    TImpl &s = *FImpl;
    if (s.State == TImpl::TState::Ready) {
        done(s.Environment.Get());
        return;
    }
    if (s.State == TImpl::TState::Failed) {
        done(nullptr);
        return;
    }
    s.Waiting.push_back(std::move(done));
    if (s.State == TImpl::TState::Starting)
        return;
    s.State = TImpl::TState::Starting;
    auto handler = MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [this, alive = s.Alive.Watch()](HRESULT result, ICoreWebView2Environment *environment) {
            if (alive.expired())
                return S_OK;
            if (FAILED(result) || !environment) {
                ReportFailure();
                return S_OK;
            }
            FImpl->Environment = environment;
            FImpl->State = TImpl::TState::Ready;
            // The state is set and the list taken out before the calls, so a callback that calls
            // WhenStarted again is answered at once and does not grow the list being walked.
            auto waiting = std::exchange(FImpl->Waiting, {});
            for (auto &w : waiting)
                w(environment);
            return S_OK;
        });
    // A session without a start function fails like a runtime that refuses. The caller is already
    // in Waiting, so it hears of it too.
    const HRESULT started = s.Start ? HRESULT(s.Start(handler.Get())) : E_NOTIMPL;
    if (FAILED(started))
        ReportFailure();
}

// The first report answers everyone waiting with null and then calls OnFailed; a repeated one does
// nothing.
void TWebView2Session::ReportFailure() {
    TImpl &s = *FImpl;
    if (s.State == TImpl::TState::Failed)
        return;
    s.State = TImpl::TState::Failed;
    s.Environment.Reset();
    auto waiting = std::exchange(s.Waiting, {});
    for (auto &w : waiting)
        w(nullptr);
    if (OnFailed)
        OnFailed();
}

bool TWebView2Session::Failed() const {
    return FImpl->State == TImpl::TState::Failed;
}

void TWebView2Session::EnvironmentLost(void *environment) {
    TImpl &s = *FImpl;
    // Two views sharing an environment may both report its end. The first report resets it; the
    // second finds NotStarted or a newer environment and leaves that alone.
    if (s.State == TImpl::TState::Ready && s.Environment.Get() == environment) {
        s.Environment.Reset();
        s.State = TImpl::TState::NotStarted;
    }
}

const std::string &TWebView2Session::Description() const {
    return FImpl->Description;
}

void TWebView2Session::ViewMade(void *view) {
    FImpl->Views.push_back(static_cast<ICoreWebView2 *>(view));
}

void TWebView2Session::ViewGone(void *view) {
    auto &v = FImpl->Views;
    v.erase(std::remove(v.begin(), v.end(), static_cast<ICoreWebView2 *>(view)), v.end());
}

// Cookies are not among these kinds, so logins outlast a clearing.
int TWebView2Session::CacheKinds() {
    return COREWEBVIEW2_BROWSING_DATA_KINDS_DISK_CACHE |
           COREWEBVIEW2_BROWSING_DATA_KINDS_CACHE_STORAGE;
}

// Answers false before returning when there is no view, the runtime lacks the interfaces or the
// call is refused; otherwise the answer comes later through the message loop.
void TWebView2Session::ClearCache(std::function<void(bool)> done) {
    // Every view of the environment has the same profile; any one will do.
    TComPtr<ICoreWebView2_13> view;
    TComPtr<ICoreWebView2Profile> profile;
    TComPtr<ICoreWebView2Profile2> clearing;
    if (FImpl->Views.empty() || FAILED(FImpl->Views.front()->QueryInterface(IID_PPV_ARGS(&view))) ||
        FAILED(view->get_Profile(&profile)) || !profile || FAILED(profile.As(&clearing))) {
        done(false);
        return;
    }
    auto handler =
        MakeHandler<ICoreWebView2ClearBrowsingDataCompletedHandler>([done](HRESULT result) {
            done(SUCCEEDED(result));
            return S_OK;
        });
    if (FAILED(clearing->ClearBrowsingData(COREWEBVIEW2_BROWSING_DATA_KINDS(CacheKinds()),
                                           handler.Get())))
        done(false);
}

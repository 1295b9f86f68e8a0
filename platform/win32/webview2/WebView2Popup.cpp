/*
 * Answers a page's request for a window of its own by opening a top-level window, making a view
 * for it in the given environment and handing that view to the page. Open settles the cases it can
 * at once and otherwise leaves the request deferred; the controller's completion then runs Attach,
 * which hooks up the view's events, and completes the deferral. From there the window procedure
 * and the view's handlers drive the object, and a pop-up's own request for a window goes through
 * Open again.
 */
#include "platform/win32/webview2/WebView2Popup.h"

#include "platform/web/CrashRecovery.h"
#include "platform/web/NewWindow.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/WindowClass.h"
#include "platform/win32/webview2/ComHandler.h"
#include "platform/win32/webview2/WebView2Text.h"

#include <optional>
#include <utility>

namespace {

constexpr const wchar_t *kPopupClass = L"TarvessaWebView2Window";

// Made with new and kept alive by its window: Proc finds it in the window's user data and deletes
// it on WM_NCDESTROY. Once the window exists, the way to end the object is therefore to destroy
// the window, not to delete the object.
class TWebView2Popup {
public:
    // Opens the window for a NewWindowRequested event; the event is held open (deferred) until
    // the window's view exists and has been handed to the page.
    static void Open(TWebView2Session &session, ICoreWebView2Environment *environment,
                     ICoreWebView2NewWindowRequestedEventArgs *args) {
        // Only a window a gesture of the player's asked for opens. The runtime's view is
        // another process's window, so the program never sees the presses: the runtime's word
        // stands for them, and the runtime itself lets one gesture open one window. A window
        // refused is handled with none, which the page sees as a blocked pop-up.
        BOOL initiated = FALSE;
        args->get_IsUserInitiated(&initiated);
        // A query that fails leaves the flag FALSE, so it counts as no gesture and the window is
        // refused.
        if (!initiated) {
            args->put_Handled(TRUE);
            return;
        }
        TCoText uri;
        args->get_Uri(&uri);
        TWebView2NewWindow request;
        request.Url = Utf8(uri);
        TComPtr<ICoreWebView2WindowFeatures> features;
        if (SUCCEEDED(args->get_WindowFeatures(&features)) && features) {
            BOOL hasSize = FALSE, hasPosition = FALSE;
            UINT32 left = 0, top = 0, width = 0, height = 0;
            features->get_HasSize(&hasSize);
            features->get_HasPosition(&hasPosition);
            features->get_Left(&left);
            features->get_Top(&top);
            features->get_Width(&width);
            features->get_Height(&height);
            // A size counts only when both sides are above zero: 0 by 600 is treated as no size
            // asked for. The position has no such test, since 0, 0 is a real place on the screen.
            request.HasSize = hasSize && width > 0 && height > 0;
            request.HasPosition = hasPosition;
            request.Left = int(left);
            request.Top = int(top);
            request.Width = int(width);
            request.Height = int(height);
        }
        // Used when the session has no placing rule: the usual pop-up size, with Placed false so
        // that Windows chooses the spot.
        TWebView2Bounds bounds{CW_USEDEFAULT, CW_USEDEFAULT, kPopupWidth, kPopupHeight, false};
        if (session.PlaceNewWindow)
            bounds = session.PlaceNewWindow(request);
        auto *popup = new TWebView2Popup(session);
        if (!popup->MakeWindow(bounds)) {
            delete popup;
            return; // the page gets a window of the runtime's own
        }
        // Without a deferral the runtime would settle the request as soon as the event handler
        // returns, before the view exists. The arguments are kept by reference along with it,
        // because the completion still writes the answer into them.
        TComPtr<ICoreWebView2Deferral> deferral;
        args->GetDeferral(&deferral);
        TComPtr<ICoreWebView2NewWindowRequestedEventArgs> held(args);
        auto created = MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            [popup, held, deferral](HRESULT result, ICoreWebView2Controller *controller) {
                if (SUCCEEDED(result) && controller && popup->Attach(controller)) {
                    // Nothing here navigates the view: the runtime loads the requested address in
                    // the view it is given. Both values have to be set before the deferral
                    // completes.
                    held->put_NewWindow(popup->FView.Get());
                    held->put_Handled(TRUE);
                } else {
                    DestroyWindow(popup->FWindow); // the page gets no window
                    held->put_Handled(TRUE);
                }
                if (deferral)
                    deferral->Complete();
                return S_OK;
            });
        // A creation refused at once is settled here, and the deferral is completed so that the
        // page does not go on waiting. Handled stays unset, as after a failed MakeWindow.
        if (FAILED(environment->CreateCoreWebView2Controller(popup->FWindow, created.Get()))) {
            DestroyWindow(popup->FWindow);
            if (deferral)
                deferral->Complete();
        }
    }

private:
    explicit TWebView2Popup(TWebView2Session &session) : FSession(session) {}
    // The session holds the view as a bare pointer, so it is told before FView gives up its
    // reference. Both members are tested because Attach may have stopped early or never have run.
    ~TWebView2Popup() {
        if (FView)
            FSession.ViewGone(FView.Get());
        if (FController)
            FController->Close();
    }

    // The class is registered on the first call and the result is kept for the life of the
    // process, so if that fails, each later call returns false too.
    bool MakeWindow(const TWebView2Bounds &b) {
        static const bool registered = [] {
            WNDCLASSEXW wc = ProgramWindowClass(kPopupClass, &TWebView2Popup::Proc);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            return RegisterClassExW(&wc) != 0;
        }();
        if (!registered)
            return false;
        // The bounds are the page's content size; the frame goes around it.
        RECT r{b.Left, b.Top, b.Left + b.Width, b.Top + b.Height};
        // Grows the content rectangle outwards by the frame. With a frame of 8 pixels at the sides
        // and bottom and 31 at the top, 800 by 600 at 100, 100 becomes 816 by 639 at 92, 69, and
        // the page still gets its 800 by 600.
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        const int x = b.Placed ? r.left : CW_USEDEFAULT;
        const int y = b.Placed ? r.top : CW_USEDEFAULT;
        // Passing this lets Proc store the object at WM_NCCREATE. Messages sent during creation
        // reach it while FWindow is still null; with no controller yet, the handlers for size,
        // move and focus do nothing.
        FWindow =
            CreateWindowExW(0, kPopupClass, L"", WS_OVERLAPPEDWINDOW, x, y, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        if (!FWindow)
            return false;
        ShowWindow(FWindow, SW_SHOWNORMAL);
        return true;
    }

    // Takes over the new controller and its view, and returns false when there is no view to hand
    // out. ViewMade is called just when FView has been set, which is what the destructor tests
    // before ViewGone, so the two stay paired.
    bool Attach(ICoreWebView2Controller *controller) {
        if (!IsWindow(FWindow))
            return false;
        FController = controller;
        if (FAILED(controller->get_CoreWebView2(&FView)) || !FView)
            return false;
        FSession.ViewMade(FView.Get());
        TComPtr<ICoreWebView2Settings> settings;
        if (SUCCEEDED(FView->get_Settings(&settings)) && settings)
            settings->put_AreDevToolsEnabled(FALSE);
        // The window got its size before there was a controller, so the view has to be fitted once
        // here; later changes come through WM_SIZE.
        Fit();
        EventRegistrationToken token{};
        FView->add_DocumentTitleChanged(
            MakeHandler<ICoreWebView2DocumentTitleChangedEventHandler>(
                [this, alive = FAlive.Watch()](ICoreWebView2 *view, IUnknown *) {
                    if (alive.expired())
                        return S_OK;
                    TCoText title;
                    view->get_DocumentTitle(&title);
                    SetWindowTextW(FWindow, title.Get());
                    return S_OK;
                })
                .Get(),
            &token);
        // The close is posted, not carried out here, because destroying the window deletes this
        // object, and that must not happen inside a callback of its own view.
        FView->add_WindowCloseRequested(
            MakeHandler<ICoreWebView2WindowCloseRequestedEventHandler>(
                [this, alive = FAlive.Watch()](ICoreWebView2 *, IUnknown *) {
                    if (!alive.expired())
                        PostMessageW(FWindow, WM_CLOSE, 0, 0);
                    return S_OK;
                })
                .Get(),
            &token);
        FView->add_NewWindowRequested(
            MakeHandler<ICoreWebView2NewWindowRequestedEventHandler>(
                [this, alive = FAlive.Watch()](ICoreWebView2 *view,
                                               ICoreWebView2NewWindowRequestedEventArgs *args) {
                    if (alive.expired())
                        return S_OK;
                    TComPtr<ICoreWebView2_2> view2;
                    TComPtr<ICoreWebView2Environment> environment;
                    // The environment is asked of the view itself, so the pop-up need not keep
                    // one. Where the runtime lacks that interface, the request stays unhandled.
                    if (SUCCEEDED(view->QueryInterface(IID_PPV_ARGS(&view2))) &&
                        SUCCEEDED(view2->get_Environment(&environment)) && environment)
                        Open(FSession, environment.Get(), args);
                    return S_OK;
                })
                .Get(),
            &token);
        // A page whose process ended comes back by the program's views' rule; where that rule
        // would show a page of our own, the window is left empty for the player to close.
        FView->add_ProcessFailed(
            MakeHandler<ICoreWebView2ProcessFailedEventHandler>(
                [this, alive = FAlive.Watch()](ICoreWebView2 *view,
                                               ICoreWebView2ProcessFailedEventArgs *args) {
                    if (alive.expired())
                        return S_OK;
                    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                    args->get_ProcessFailedKind(&kind);
                    // With the browser process gone the view itself is dead and a reload could not
                    // revive it, so the window closes.
                    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
                        PostMessageW(FWindow, WM_CLOSE, 0, 0);
                        return S_OK;
                    }
                    // Reload is the one answer acted on; any other leaves the window as it is.
                    if (FRecovery.ProcessEnded(GetTickCount()) == TCrashAction::Reload)
                        view->Reload();
                    return S_OK;
                })
                .Get(),
            &token);
        return true;
    }

    void Fit() {
        if (!FController)
            return;
        RECT client{};
        GetClientRect(FWindow, &client);
        FController->put_Bounds(client);
    }

    // A few messages arrive before WM_NCCREATE has stored the object; they find a null pointer and
    // get the default handling.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto *self = reinterpret_cast<TWebView2Popup *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) {
            switch (message) {
            case WM_SIZE:
                self->Fit();
                break;
            case WM_MOVE:
                if (self->FController)
                    self->FController->NotifyParentWindowPositionChanged();
                break;
            // The keyboard focus is passed on to the view, since otherwise keys would stop at the
            // frame window.
            case WM_SETFOCUS:
                if (self->FController)
                    self->FController->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
                break;
            case WM_NCDESTROY:
                // The pointer is cleared before the delete, so that a later message finds no
                // object, and the function returns straight away because self is gone.
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                delete self;
                return DefWindowProcW(window, message, wParam, lParam);
            default:
                break;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Used as late as the destructor, so the session must outlive every pop-up.
    TWebView2Session &FSession;
    HWND FWindow = nullptr;
    TComPtr<ICoreWebView2Controller> FController;
    TComPtr<ICoreWebView2> FView;
    TCrashRecovery FRecovery;
    TAliveFlag FAlive;
};

} // namespace

void OpenWebView2Popup(TWebView2Session &session, ICoreWebView2Environment *environment,
                       ICoreWebView2NewWindowRequestedEventArgs *args) {
    TWebView2Popup::Open(session, environment, args);
}

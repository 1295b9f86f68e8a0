// The view's events, registered once per view: navigation starting and completed (the top
// page's and its frames'), the title, the browser process failing, full screen, web messages,
// script dialogs, new windows, the zoom the view changed itself and accelerator keys, each
// passed to the host's events in plain types.
#include "platform/win32/webview2/WebView2HostImpl.h"

#include "platform/win32/webview2/WebView2Popup.h"

// Runs once the view and its controller exist, since On registers through View and the last two
// handlers through Controller. Each handler keeps this together with a watch on Alive and returns
// S_OK without touching a member once that watch has expired. The registration tokens are not
// kept, so no handler can be taken off singly.
void TWebView2Host::TImpl::Register() {
    auto alive = Alive.Watch();
    // One body serves the top page and its frames: the outer call fixes top and returns the
    // handler that is registered further down, and completed works the same way.
    auto starting = [this, alive](bool top) {
        return [this, alive, top](ICoreWebView2 *, ICoreWebView2NavigationStartingEventArgs *a) {
            if (alive.expired())
                return S_OK;
            TWebView2Navigation n;
            TCoText uri;
            a->get_Uri(&uri);
            n.Url = Utf8(uri);
            n.TopLevel = top;
            BOOL redirected = FALSE;
            a->get_IsRedirected(&redirected);
            n.Redirected = redirected;
            TComPtr<ICoreWebView2HttpRequestHeaders> headers;
            if (SUCCEEDED(a->get_RequestHeaders(&headers)))
                n.Headers = HeaderText(headers.Get());
            a->get_NavigationId(&n.Id);
            // A frame's navigation may never report its end (its page went first); the
            // list is not let grow without bound.
            if (Under.size() > 256)
                Under.clear();
            // A redirect raises this event again under the same id, so the entry is overwritten
            // with the latest address. When the list is emptied at 257 entries, a completion whose
            // entry went falls back to the view's source for the top page, and to an empty address
            // for a frame.
            Under[n.Id] = {n.Url, top};
            bool cancel = false;
            // The host decides while the event is still open, through the cancel reference; the
            // runtime goes on with the navigation as soon as the handler returns, so the answer
            // cannot be given later.
            Events->NavigationStarting(n, cancel);
            if (cancel)
                a->put_Cancel(TRUE);
            return S_OK;
        };
    };
    auto completed = [this, alive](bool top) {
        return
            [this, alive, top](ICoreWebView2 *view, ICoreWebView2NavigationCompletedEventArgs *a) {
                if (alive.expired())
                    return S_OK;
                UINT64 id = 0;
                a->get_NavigationId(&id);
                BOOL success = FALSE;
                a->get_IsSuccess(&success);
                // Starts as unknown, so that a status that cannot be read is not reported as a
                // particular error.
                COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
                a->get_WebErrorStatus(&status);
                std::string url;
                // The completion carries only the id, so the address is looked up by it, and the
                // entry is taken out because the navigation is over.
                if (auto at = Under.find(id); at != Under.end()) {
                    url = at->second.first;
                    Under.erase(at);
                } else if (top) {
                    TCoText source;
                    view->get_Source(&source);
                    url = Utf8(source);
                }
                // A failed load or a frame's load leaves LastSource at the last top page that did
                // load.
                if (top && success) {
                    TCoText source;
                    if (SUCCEEDED(view->get_Source(&source)))
                        LastSource = Utf8(source);
                }
                Events->NavigationCompleted(id, url, top, success, int(status));
                return S_OK;
            };
    };
    On(&ICoreWebView2::add_NavigationStarting, starting(true));
    On(&ICoreWebView2::add_FrameNavigationStarting, starting(false));
    On(&ICoreWebView2::add_NavigationCompleted, completed(true));
    On(&ICoreWebView2::add_FrameNavigationCompleted, completed(false));
    On(&ICoreWebView2::add_DocumentTitleChanged, [this, alive](ICoreWebView2 *view, IUnknown *) {
        if (alive.expired())
            return S_OK;
        TCoText title;
        view->get_DocumentTitle(&title);
        Events->TitleChanged(Utf8(title));
        return S_OK;
    });
    On(&ICoreWebView2::add_ProcessFailed,
       [this, alive](ICoreWebView2 *, ICoreWebView2ProcessFailedEventArgs *a) {
           if (alive.expired())
               return S_OK;
           COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
           a->get_ProcessFailedKind(&kind);
           // The cast goes by number, so the values of TWebView2ProcessFailure have to match those
           // of the runtime's own enumeration.
           const auto failure = TWebView2ProcessFailure(kind);
           if (failure == TWebView2ProcessFailure::BrowserExited) {
               // The view is dead with its browser process, and so is the environment:
               // a new view is made in the same window, in a new environment, and the
               // engine loads its page again once it is there.
               LastSource = Source();
               Drop();
               // The session compares this pointer with the environment it holds, so it is told
               // before our reference is released. It must also have let go of the dead
               // environment before Start runs, or a request to it would be answered with that
               // one.
               Session.EnvironmentLost(Environment.Get());
               Environment.Reset();
               Events->ProcessFailed(failure);
               Start();
               return S_OK;
           }
           Events->ProcessFailed(failure);
           return S_OK;
       });
    On(&ICoreWebView2::add_ContainsFullScreenElementChanged,
       [this, alive](ICoreWebView2 *view, IUnknown *) {
           if (alive.expired())
               return S_OK;
           BOOL full = FALSE;
           view->get_ContainsFullScreenElement(&full);
           Events->FullScreenElementChanged(full != FALSE);
           return S_OK;
       });
    On(&ICoreWebView2::add_WebMessageReceived,
       [this, alive](ICoreWebView2 *, ICoreWebView2WebMessageReceivedEventArgs *a) {
           if (alive.expired())
               return S_OK;
           TCoText text, source;
           // The host gets the sender's address with each message; a message whose address cannot
           // be read is dropped rather than passed on without one.
           if (FAILED(a->get_Source(&source)))
               return S_OK;
           // This succeeds only for a message posted as a string; one posted as an object fails
           // here and is not passed on.
           if (SUCCEEDED(a->TryGetWebMessageAsString(&text)))
               Events->WebMessage(Utf8(text), Utf8(source));
           return S_OK;
       });
    On(&ICoreWebView2::add_ScriptDialogOpening,
       [this, alive](ICoreWebView2 *, ICoreWebView2ScriptDialogOpeningEventArgs *a) {
           if (alive.expired() || !OwnDialogs)
               return S_OK;
           TWebView2Dialog dialog;
           COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
           a->get_Kind(&kind);
           dialog.Kind = kind;
           TCoText uri, message, initial;
           a->get_Uri(&uri);
           a->get_Message(&message);
           a->get_DefaultText(&initial);
           dialog.Uri = Utf8(uri);
           dialog.Message = Utf8(message);
           dialog.DefaultText = Utf8(initial);
           // The box is modal and answers before this returns; the arguments are held
           // meanwhile, since the loop of the box runs other events.
           TComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> held(a);
           TWebView2DialogAnswer answer;
           Events->ScriptDialog(dialog, answer);
           // Returning without Accept counts as a dismissal, so a confirm gives the page false and
           // a prompt gives it null. The typed text belongs to prompts alone and has to be set
           // before Accept.
           if (answer.Accepted) {
               if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT)
                   held->put_ResultText(Widen(answer.Text).c_str());
               held->Accept();
           }
           return S_OK;
       });
    On(&ICoreWebView2::add_NewWindowRequested,
       [this, alive](ICoreWebView2 *, ICoreWebView2NewWindowRequestedEventArgs *a) {
           // Environment is empty between the loss of one environment and the arrival of the next;
           // the request is then left to the runtime's default handling.
           if (!alive.expired() && Environment)
               OpenWebView2Popup(Session, Environment.Get(), a);
           return S_OK;
       });
    EventRegistrationToken token{};
    // Zoom and accelerator keys are events of the controller, not of the view, so On, which takes
    // members of ICoreWebView2, cannot register them.
    Controller->add_ZoomFactorChanged(
        MakeHandler<ICoreWebView2ZoomFactorChangedEventHandler>(
            [this, alive](ICoreWebView2Controller *controller, IUnknown *) {
                if (alive.expired())
                    return S_OK;
                // Starts at the program's own value, so a factor that cannot be read falls inside
                // the band below and is ignored.
                double now = Zoom;
                controller->get_ZoomFactor(&now);
                // The program's own setting comes back here too, and changes nothing.
                if (now > Zoom * 0.999 && now < Zoom * 1.001)
                    return S_OK;
                // The view's own change is undone and passed on as a wish of one step. With Zoom
                // at 1.0 and the view now at 1.1, the view is put back to 1.0 and the host is told
                // +1; at 0.9 it is told -1. The event that putting it back raises lies within a
                // thousandth of Zoom and ends there.
                const int steps = now > Zoom ? 1 : -1;
                controller->put_ZoomFactor(Zoom);
                Events->ZoomAsked(steps);
                return S_OK;
            })
            .Get(),
        &token);
    Controller->add_AcceleratorKeyPressed(
        MakeHandler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
            [this, alive](ICoreWebView2Controller *,
                          ICoreWebView2AcceleratorKeyPressedEventArgs *a) {
                if (alive.expired())
                    return S_OK;
                COREWEBVIEW2_KEY_EVENT_KIND kind{};
                a->get_KeyEventKind(&kind);
                TWebView2Key key;
                // The runtime's four kinds are turned back into the window messages they stand
                // for, so the host can treat the key as if its own window had received it.
                switch (kind) {
                case COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN:
                    key.Message = WM_KEYDOWN;
                    break;
                case COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP:
                    key.Message = WM_KEYUP;
                    break;
                case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN:
                    key.Message = WM_SYSKEYDOWN;
                    break;
                case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP:
                    key.Message = WM_SYSKEYUP;
                    break;
                }
                UINT vk = 0;
                a->get_VirtualKey(&vk);
                key.VirtualKey = vk;
                INT lParam = 0;
                a->get_KeyEventLParam(&lParam);
                key.LParam = lParam;
                // True means the host used the key, and the browser then does not act on it as
                // well. The runtime waits for this answer, so it is set before the handler
                // returns.
                if (Events->AcceleratorKey(key))
                    a->put_Handled(TRUE);
                return S_OK;
            })
            .Get(),
        &token);
}

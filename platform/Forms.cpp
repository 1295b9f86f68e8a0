/*
 * Runs top-level windows and the application's loop. Form setters store the value first and pass
 * it to the peer if there is one, while changes from the desktop come back through NativeMoved and
 * NativeResized under a flag that marks their source. Hiding a modal form or terminating the
 * application quits the running loop, and ShowModal and Run depend on that to return. Exceptions
 * caught from handlers end in HandleException, which picks what to show.
 */
#include "platform/Forms.h"

#include "platform/Windows.h"

TApplication *Application = nullptr;

// ---------------------------------------------------------------------------------------------
TForm::TForm(TComponent *AOwner) : TWinControl(AOwner) {
    // Only the flag: the window's own SetVisible would look for a peer not made yet.
    TControl::SetVisible(false); // NOLINT(bugprone-parent-virtual-call)
    SetBounds(0, 0, 640, 480);
    // Called here and not in the base constructor, because virtual calls reach TForm's NewPeer
    // only once TForm is under construction.
    CreatePeer();
}

TForm::~TForm() {
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

std::unique_ptr<IControlPeer> TForm::NewPeer(IBackend &backend) {
    std::unique_ptr<IFormPeer> peer = backend.CreateFormPeer(this);
    // Keeps the typed pointer before ownership passes to the caller as a plain control peer.
    FFormPeer = peer.get();
    return peer;
}

void TForm::SetCaption(const std::string &caption) {
    FCaption = caption;
    if (FFormPeer)
        FFormPeer->SetText(caption);
}

void TForm::SetTransparentColor(bool enabled, TColor key) {
    FColorKey = enabled;
    FColorKeyValue = key;
    if (FFormPeer)
        FFormPeer->SetColorKey(enabled, key);
}

void TForm::SetMinSize(int width, int height) {
    FMinWidth = width;
    FMinHeight = height;
    if (FFormPeer)
        FFormPeer->SetMinSize(width, height);
    // Applies the new minimum at once: a 300x200 form given a minimum of 400x300 grows to 400x300.
    SetBounds(Left(), Top(), Width(), Height());
}

void TForm::SetBounds(int left, int top, int width, int height) {
    if (width < FMinWidth)
        width = FMinWidth;
    if (height < FMinHeight)
        height = FMinHeight;
    TWinControl::SetBounds(left, top, width, height);
}

void TForm::BoundsChanged(const TRect &old) {
    // The desktop already has these bounds, so the base handling is skipped and only a change of
    // size lays the children out again.
    if (FFromPeer) {
        if (old.Width() != Width() || old.Height() != Height())
            Realign();
    } else {
        TWinControl::BoundsChanged(old);
    }
    if ((old.Width() != Width() || old.Height() != Height()) && OnResize)
        Application->SafeCall([&] { OnResize(this); });
}

void TForm::SetVisible(bool visible) {
    if (visible && !FShownOnce) {
        FShownOnce = true;
        // Centred on the first show only, so a form hidden and shown again keeps its place. On a
        // 1920x1080 screen at 0,0 a 640x480 form lands at 640,300.
        if (Position == TPosition::poScreenCenter) {
            TRect s = GetScreenRect();
            SetBounds(s.Left + (s.Width() - Width()) / 2, s.Top + (s.Height() - Height()) / 2,
                      Width(), Height());
        }
    }
    TWinControl::SetVisible(visible);
    if (!visible && FModal)
        if (IBackend *b = Backend())
            b->QuitLoop();
}

void TForm::SetCursor(TCursor cursor) {
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    if (FFormPeer)
        FFormPeer->SetCursor(cursor);
}

void TForm::Close() {
    if (OnCloseQuery) {
        bool canClose = true;
        OnCloseQuery(this, canClose);
        if (!canClose)
            return;
    }
    // Closing hides the form without freeing it; for the main form it also ends the program.
    if (Application && Application->MainForm() == this) {
        Hide();
        Application->Terminate();
    } else {
        Hide();
    }
}

void TForm::ShowModal() {
    // A form that is already modal must not start a second nested loop.
    if (FModal)
        return;
    FModal = true;
    if (FFormPeer)
        FFormPeer->SetModal(true);
    Show();
    IBackend *b = Backend();
    // Hiding the form ends the nested loop (see SetVisible); without a backend there is no
    // loop to run and the form simply stays shown.
    while (b && Visible() && Application && !Application->Terminated())
        b->RunLoop();
    if (!b)
        return;
    // Reached once the form is hidden or the application has terminated; a loop that returns for
    // another reason is run again.
    FModal = false;
    if (FFormPeer)
        FFormPeer->SetModal(false);
    // A program that ended while the dialog was open leaves the outer loop as well.
    if (Application && Application->Terminated())
        b->QuitLoop();
}

void TForm::SetFullScreen(bool fullScreen) {
    if (FFormPeer)
        FFormPeer->SetFullScreen(fullScreen);
}

void TForm::Minimize() {
    if (FFormPeer)
        FFormPeer->Minimize();
}

void TForm::BringToFront() {
    if (FFormPeer)
        FFormPeer->BringToFront();
}

void TForm::WndProc(TMessage &message) {
    switch (message.Msg) {
    case WM_NCHITTEST:
        message.Result = HTCLIENT;
        break;
    case WM_CLOSE:
        Close();
        break;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so 0xF012 counts as 0xF010.
        if ((message.WParam & 0xFFF0) == SC_MOVE && FFormPeer)
            FFormPeer->BeginMoveDrag();
        break;
    default:
        break;
    }
}

LRESULT TForm::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TForm::DoCreate() {
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        if (Application)
            Application->HandleException();
        else
            throw;
    }
}

void TForm::NativeMoved(int left, int top) {
    FFromPeer = true;
    // Calls the base directly, so the form's minimum size is not applied to what the desktop
    // reports.
    TWinControl::SetBounds(left, top, Width(), Height());
    FFromPeer = false;
}

void TForm::NativeResized(int width, int height) {
    FFromPeer = true;
    TWinControl::SetBounds(Left(), Top(), width, height);
    FFromPeer = false;
}

// ---------------------------------------------------------------------------------------------
TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
}

// Each deleted form takes itself off the list through RemoveComponent, which is what lets the loop
// end.
TApplication::~TApplication() {
    // Forms are freed first (as owned components) while Application still answers them.
    while (!Components().empty())
        delete Components().back();
    Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::FormCreated(TForm *form) {
    // Set before the creation handler runs, so the handler can already find the main form.
    if (!FMainForm)
        FMainForm = form;
    form->DoCreate();
    if (form->DesignVisible)
        form->Show();
}

void TApplication::Run() {
    // Terminate may have been called during form creation, before any loop was there to quit.
    if (FTerminated)
        return;
    if (IBackend *b = Backend())
        b->RunLoop();
}

void TApplication::Terminate() {
    if (FTerminated)
        return;
    FTerminated = true;
    if (IBackend *b = Backend())
        b->QuitLoop();
}

void TApplication::ProcessMessages() {
    if (IBackend *b = Backend())
        b->ProcessMessages();
}

bool TApplication::HookMessage(MSG &msg) {
    if (!OnMessage)
        return false;
    bool handled = false;
    try {
        OnMessage(msg, handled);
    } catch (...) {
        // A throwing hook leaves handled as it last set it.
        HandleException();
    }
    return handled;
}

void TApplication::ShowException(const std::exception &e) {
    std::string text = e.what();
    // "Disk full" is shown as "Disk full."; an empty message stays empty.
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (IBackend *b = Backend())
        b->ShowError(Title, text);
    else
        OutputDebugString(text.c_str());
}

void TApplication::HandleException() {
    try {
        // Rethrows the current exception to sort it by type, so this must be called from inside a
        // catch block. EAbort is tested before Exception, its base, which would otherwise catch it
        // and show a dialog.
        throw;
    } catch (const EAbort &) {
        // A silent abort leaves the handler and shows nothing.
    } catch (const Exception &e) {
        ShowException(e);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(""));
    }
}

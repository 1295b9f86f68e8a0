#pragma once
// Forms and the application object: form creation in order, the message loop with its one
// message hook, and the standard exception dialog.

#include "platform/Controls.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

enum class TBorderStyle { bsNone, bsDialog, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };

// Pointer shapes, with the values the forms' code uses.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &caption);

    TBorderStyle BorderStyle = TBorderStyle::bsNone;
    TPosition Position = TPosition::poDesigned;
    // Whether the design shows the form once it has been created.
    bool DesignVisible = false;
    // Every pixel of exactly this colour is see-through and lets pointer input through.
    void SetTransparentColor(bool enabled, TColor key);
    bool TransparentColor() const { return FColorKey; }
    TColor TransparentColorValue() const { return FColorKeyValue; }
    void SetMinSize(int width, int height);
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnResize;
    // Asked before the form closes; a handler that clears CanClose keeps it open.
    TCloseQueryEvent OnCloseQuery;

    // The pointer's shape over the whole form; crDefault leaves it to each part.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Close();
    void Minimize();
    // Tells the desktop the window is (or no longer is) full screen; the form's bounds are
    // set by the form itself.
    void SetFullScreen(bool fullScreen);
    // In front of the other windows, restored if minimised (IFormPeer::BringToFront).
    void BringToFront();
    // Shows the form and runs the message loop until the form is hidden again; the program's
    // other windows take no input meanwhile. The application hook still sees every message.
    void ShowModal();
    bool Modal() const { return FModal; }

    // The window procedure. The default answers hit tests with HTCLIENT, turns a move system
    // command into the desktop's move drag, and closes the form on WM_CLOSE, which is how the
    // desktop's close request (Alt+F4, a task bar's close) arrives.
    virtual void WndProc(TMessage &message);
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

    // Runs the creation handler; an exception in it is shown and the rest of it skipped.
    void DoCreate();

    // Backend notifications: the desktop moved or resized the window.
    void NativeMoved(int left, int top);
    void NativeResized(int width, int height);
    // Pointer press on the form's own surface at a screen position: hit test first.
    // Returns the answer; the backend starts a drag for caption and border answers.
    LRESULT HitTestAt(int screenX, int screenY) {
        return Perform(WM_NCHITTEST, 0, MakePointLParam(screenX, screenY));
    }

protected:
    void BoundsChanged(const TRect &old) override;
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;

private:
    // The form's own peer, owned as Peer(); null without one.
    IFormPeer *FFormPeer = nullptr;
    std::string FCaption;
    bool FColorKey = false;
    TColor FColorKeyValue = clBlue;
    int FMinWidth = 0;
    int FMinHeight = 0;
    bool FShownOnce = false;
    bool FFromPeer = false;
    bool FModal = false;
    TCursor FCursor = crDefault;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;
    std::string Title = "Tarvessa";

    // Creates a form owned by the application, runs its creation handler and shows it when
    // its design says so. The first form created is the main form.
    template <class T, class... Args> void CreateForm(T *&ref, Args &&...args) {
        ref = new T(this, std::forward<Args>(args)...);
        FormCreated(ref);
    }

    TForm *MainForm() const { return FMainForm; }
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();

    // The message hook, called for every queued message before it is dispatched.
    std::function<void(MSG &, bool &Handled)> OnMessage;
    // Called by the backend; true when the hook handled (dropped) the message.
    bool HookMessage(MSG &msg);

    void ShowException(const std::exception &e);
    // Shows the exception in flight, the way the loop does for an escaping handler.
    void HandleException();

    // Runs a handler from the native side: exceptions are shown, never propagated into
    // the toolkit.
    template <class F> void SafeCall(F &&f) {
        try {
            f();
        } catch (...) {
            HandleException();
        }
    }

private:
    void FormCreated(TForm *form);
    TForm *FMainForm = nullptr;
    bool FTerminated = false;
};

extern TApplication *Application;

#pragma once
// The seam between the controls and the desktop. Controls keep their own state (bounds,
// visibility, captions); a backend gives windowed controls a native peer of their kind
// (platform/Peers.h) that mirrors that state and reports input back. Without a backend (unit
// tests) controls simply have no peer.

#include "platform/Peers.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TBitmap;
class TButton;
class TCheckBox;
class TEdit;
class TListBox;
class TWinControl;
class ITrayPeer;
class TForm;
class TPopupMenu;
class TTrayIcon;

class IBackend {
public:
    virtual ~IBackend() = default;
    // One factory per kind of windowed control. A control whose factory gives no peer
    // behaves as it does without a backend.
    virtual std::unique_ptr<IControlPeer> CreatePanelPeer(TWinControl *panel) = 0;
    virtual std::unique_ptr<IFormPeer> CreateFormPeer(TForm *form) = 0;
    virtual std::unique_ptr<IEditPeer> CreateEditPeer(TEdit *edit) = 0;
    virtual std::unique_ptr<IButtonPeer> CreateButtonPeer(TButton *button) = 0;
    virtual std::unique_ptr<ICheckBoxPeer> CreateCheckBoxPeer(TCheckBox *box) = 0;
    virtual std::unique_ptr<IListBoxPeer> CreateListBoxPeer(TListBox *list) = 0;
    // The browser control lives above the platform, so its peer is asked for by its window.
    virtual std::unique_ptr<IBrowserPeer> CreateBrowserPeer(TWinControl *browser) = 0;
    virtual bool DecodePng(std::string_view bytes, TBitmap &into) = 0;

    virtual void RunLoop() = 0;
    virtual void QuitLoop() = 0;
    virtual void ProcessMessages() = 0;
    virtual void ShowError(const std::string &title, const std::string &text) = 0;

    virtual TRect ScreenRect() = 0;
    virtual TRect WorkArea() = 0;
    virtual short GetKeyState(int vk) = 0;
    virtual bool IsChild(HWND parent, HWND child) = 0;
    virtual TPoint CursorPos() = 0;
    virtual void DebugOutput(const char *text) = 0;

    // Menus, tray icons, message boxes and dialog keys. The defaults have no desktop: a menu
    // shows nowhere, there is no tray, a message box answers as its No (or OK) button and no
    // window takes dialog keys.
    virtual void PopupMenu(TPopupMenu & /*menu*/, int /*x*/, int /*y*/) {}
    virtual std::unique_ptr<ITrayPeer> CreateTrayPeer(TTrayIcon *icon);
    virtual int MessageBox(TForm *owner, const std::string &text, const std::string &caption,
                           UINT type);
    // A short notice owned by the form that does not hold up the program: the text, a button
    // for an action (none when empty) and a close button. onAction runs from the loop when the
    // player picks the action. The default shows it as a message box asking Yes or No.
    virtual void ShowNotice(TForm *owner, const std::string &title, const std::string &text,
                            const std::string &action, const std::string &close,
                            std::function<void()> onAction);
    // The dialog-message processing of a window for a queued message (see IsDialogMessage).
    virtual int IsDialogMessage(HWND /*dialog*/, MSG & /*msg*/) { return 0; }
    // Runs work once the control's window has been drawn for the first time and the loop has
    // caught up. A backend without windows runs it at once.
    virtual void AfterFirstPaint(TWinControl * /*control*/, std::function<void()> work) { work(); }
    // Runs work once, from the loop, after about that many milliseconds. A backend without a
    // loop never runs it.
    virtual void RunAfter(unsigned /*milliseconds*/, std::function<void()> /*work*/) {}
};

IBackend *Backend();
void SetBackend(IBackend *backend);

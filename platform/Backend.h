#pragma once
// The seam between the controls and the desktop. Controls keep their own state (bounds,
// visibility, captions); a backend gives windowed controls a native peer that mirrors that
// state and reports input back. Without a backend (unit tests) controls simply have no peer.

#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TBitmap;
class TCanvas;
struct TFont;
class TWinControl;
class IWebEngine;
class ITrayPeer;
class TForm;
class TPopupMenu;
class TTrayIcon;

enum class TPeerKind { Form, Panel, Edit, Button, Browser, CheckBox, ListBox };

class IControlPeer {
public:
    virtual ~IControlPeer() = default;
    virtual HWND Handle() const = 0;
    // Forms: screen position and size. Children: position in the parent's client area.
    virtual void SetBounds(const TRect &bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    // A paint request: the area is repainted through the control's PaintWindow later.
    virtual void Invalidate(const TRect &area) = 0;
    // Runs pending paint requests now.
    virtual void Update() = 0;
    // The canvas for drawing at once, outside a paint cycle.
    virtual TCanvas *Canvas() = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;

    // Kind-specific state; the defaults ignore what a kind does not have.
    virtual void SetText(const std::string &) {}
    virtual std::string Text() const { return {}; }
    virtual void SetColorKey(bool /*enabled*/, TColor /*key*/) {}
    virtual void SetMinSize(int /*width*/, int /*height*/) {}
    virtual void Minimize() {}
    // While modal, the program's other windows take no input.
    virtual void SetModal(bool /*modal*/) {}
    // Greyed out and deaf to input while disabled.
    virtual void SetEnabled(bool /*enabled*/) {}
    // A font the design chose; without one the desktop's own is used.
    virtual void SetFont(const TFont & /*font*/) {}
    // Forms: the pointer's shape over the whole window (a TCursor value).
    virtual void SetCursor(int /*cursor*/) {}
    // Check boxes.
    virtual void SetChecked(bool /*checked*/) {}
    // List boxes: lines are only ever added or all cleared.
    virtual void AddItem(const std::string & /*text*/) {}
    virtual void ClearItems() {}
    virtual void SetItemHeight(int /*height*/) {}
    // Starts the desktop's interactive move or resize with the pointer button that is down.
    virtual void BeginMoveDrag() {}
    virtual void BeginResizeDrag(long /*hitTest*/) {}
    virtual IWebEngine *WebEngine() { return nullptr; }
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual std::unique_ptr<IControlPeer> CreatePeer(TWinControl *control, TPeerKind kind) = 0;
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
    // The dialog-message processing of a window for a queued message (see IsDialogMessage).
    virtual int IsDialogMessage(HWND /*dialog*/, MSG & /*msg*/) { return 0; }
    // Runs work once the control's window has been drawn for the first time and the loop has
    // caught up. A backend without windows runs it at once.
    virtual void AfterFirstPaint(TWinControl * /*control*/, std::function<void()> work) { work(); }
};

IBackend *Backend();
void SetBackend(IBackend *backend);

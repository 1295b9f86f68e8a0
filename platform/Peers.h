#pragma once
// The native peers of windowed controls, one interface per kind of control. A control keeps
// its own state (bounds, visibility, captions, lines, ticks); its peer mirrors that state on
// the desktop and reports input back. Every kind shares the small base below; what only one
// kind has lives in that kind's interface, so a backend implements exactly what each kind
// needs and the compiler names whatever it left out. The backend makes each kind's peer with
// a factory of its own (see IBackend).

#include "platform/Types.h"

#include <string>

class TCanvas;
struct TFont;
class IWebEngine;

// What every windowed control has. A panel's peer is exactly this.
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
    // The canvas for drawing at once, outside a paint cycle; null for kinds the desktop draws.
    virtual TCanvas *Canvas() = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    // Greyed out and deaf to input while disabled.
    virtual void SetEnabled(bool enabled) = 0;
    // A font the design chose; without one the desktop's own is used.
    virtual void SetFont(const TFont &font) = 0;
};

// A top-level window whose client area is the form's own surface.
class IFormPeer : public IControlPeer {
public:
    // The caption the desktop shows for the window (task bar, dialog title).
    virtual void SetText(const std::string &caption) = 0;
    // Every pixel of exactly the key colour is see-through and lets pointer input through.
    virtual void SetColorKey(bool enabled, TColor key) = 0;
    virtual void SetMinSize(int width, int height) = 0;
    virtual void Minimize() = 0;
    // While modal, the program's other windows take no input.
    virtual void SetModal(bool modal) = 0;
    // The pointer's shape over the whole window (a TCursor value).
    virtual void SetCursor(int cursor) = 0;
    // Start the desktop's interactive move or resize with the pointer button that is down.
    virtual void BeginMoveDrag() = 0;
    virtual void BeginResizeDrag(long hitTest) = 0;
    // Asks the desktop to show the window on the whole screen above everything else (panels,
    // docks), or to take it back; the form sets its bounds to the screen or back itself. A
    // desktop without such a state ignores it: the bounds alone then cover the screen.
    virtual void SetFullScreen(bool fullScreen) { (void)fullScreen; }
    // Puts the shown window in front of the others and gives it the focus, as far as the
    // desktop lets a program do so; a minimised window is restored first.
    virtual void BringToFront() {}
};

// A one-line text box; the desktop keeps the text while the user types.
class IEditPeer : public IControlPeer {
public:
    virtual void SetText(const std::string &text) = 0;
    virtual std::string Text() const = 0;
};

class IButtonPeer : public IControlPeer {
public:
    virtual void SetText(const std::string &caption) = 0;
};

class ICheckBoxPeer : public IControlPeer {
public:
    virtual void SetText(const std::string &caption) = 0;
    virtual void SetChecked(bool checked) = 0;
};

// Lines are only ever added or all cleared.
class IListBoxPeer : public IControlPeer {
public:
    virtual void AddItem(const std::string &text) = 0;
    virtual void ClearItems() = 0;
    virtual void SetItemHeight(int height) = 0;
};

// The window a web engine draws its pages in.
class IBrowserPeer : public IControlPeer {
public:
    // The engine that shows this window's pages; it lives as long as the peer.
    virtual IWebEngine *WebEngine() = 0;
};

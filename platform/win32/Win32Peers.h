#pragma once
// The peers of the Win32 GUI backend. Platform types only; every system call goes through
// Win32Gui.h.
//
// Implements: the native window of every peer (a child window placed in its parent's client
// area, or a top-level window for forms), with focus, enabling and design fonts; for panels
// and forms a DIB backing that windowless children paint into through the control's
// PaintWindow, so drawing "at once" needs no paint cycle, and every paint reported back to the
// control; pointer presses, releases, double clicks, motion and leaving dispatched to the
// control; forms borderless (or in a dialog frame), colour-keyed by a layered window with a
// region where layering fails, WM_NCHITTEST answered by the form's own hit test (so the system
// drags and resizes), moves and resizes reported back, the close request sent to the window
// procedure, minimising, the hour-glass pointer, and modal forms (owned by the window that
// was active, the others disabled until the form goes, Tab between its controls); native edit
// boxes, push buttons, check boxes and list boxes; a browser window holding the system's
// WebBrowser control (Win32WebEngine.h).
// Does not yet: other pointer shapes, a tab order other than the creation order, or scroll
// wheels.

#include "platform/Peers.h"

#include <memory>

class TButton;
class TCheckBox;
class TEdit;
class TForm;
class TListBox;
class TWinControl;

std::unique_ptr<IControlPeer> CreateWin32PanelPeer(TWinControl *panel);
std::unique_ptr<IFormPeer> CreateWin32FormPeer(TForm *form);
std::unique_ptr<IEditPeer> CreateWin32EditPeer(TEdit *edit);
std::unique_ptr<IButtonPeer> CreateWin32ButtonPeer(TButton *button);
std::unique_ptr<ICheckBoxPeer> CreateWin32CheckBoxPeer(TCheckBox *box);
std::unique_ptr<IListBoxPeer> CreateWin32ListBoxPeer(TListBox *list);
std::unique_ptr<IBrowserPeer> CreateWin32BrowserPeer(TWinControl *browser);

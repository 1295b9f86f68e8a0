#pragma once
// The peers of the kinds the desktop draws itself. Toolkit code only.
//
// Implements: edit boxes (a GtkEntry whose every change is reported back with its text), push
// buttons (a GtkButton whose clicks are the control's), check boxes (a GtkCheckButton whose
// toggles are reported back) and list boxes (a scrolled GtkListBox of one-line labels at the
// design's item height, single selection, lines only added or all cleared).
// Does not yet: password or read-only edits, selection in edits, default or cancel buttons,
// three-state check boxes, reading or reporting a list's selection, or owner-drawn lines.

#include "platform/Peers.h"

#include <memory>

class TButton;
class TCheckBox;
class TEdit;
class TListBox;

std::unique_ptr<IEditPeer> GtkCreateEditPeer(TEdit *edit);
std::unique_ptr<IButtonPeer> GtkCreateButtonPeer(TButton *button);
std::unique_ptr<ICheckBoxPeer> GtkCreateCheckBoxPeer(TCheckBox *box);
std::unique_ptr<IListBoxPeer> GtkCreateListBoxPeer(TListBox *list);

/*
 * Builds shortcut labels and passes clicks and popup requests on; without a backend a popup only
 * records its point.
 */
#include "platform/Menus.h"

#include "platform/Backend.h"

std::string ShortCutToText(TShortCut shortcut) {
    // The low byte is the key and the high bits are modifiers: 0x404E is scCtrl with 'N' and gives
    // "Ctrl+N".
    const int key = shortcut & 0xFF;
    std::string prefix;
    if (shortcut & scCtrl)
        prefix += "Ctrl+";
    if (shortcut & scShift)
        prefix += "Shift+";
    if (shortcut & scAlt)
        prefix += "Alt+";
    if (key >= VK_F1 && key <= VK_F1 + 23)
        return prefix + "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return prefix + char(key);
    // A key without a label drops its modifiers too.
    return {};
}

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TComponent(AOwner) {}

void TPopupMenu::Popup(int X, int Y) {
    FPopupPoint = {X, Y};
    if (IBackend *b = Backend())
        b->PopupMenu(*this, X, Y);
}

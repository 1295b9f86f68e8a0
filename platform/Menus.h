#pragma once
// Popup menus: items with a caption, an optional shortcut label and a click handler, popped up
// at a screen point. The shortcut is only a label: whoever owns the key handles the key.

#include "platform/Classes.h"
#include "platform/Types.h"

#include <string>
#include <vector>

// A key code shown next to a menu item; 0 for none.
using TShortCut = WORD;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The label a shortcut shows ("F5", "Ctrl+N"); empty for none.
std::string ShortCutToText(TShortCut shortcut);

// Whether a caption makes its item a separator.
inline bool IsMenuSeparator(const std::string &caption) {
    return caption == "-";
}

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *AOwner);
    // "-" makes the item a separator line between groups of items.
    std::string Caption;
    TShortCut ShortCut = 0;
    // A check mark before the caption: the item stands for a choice that is on.
    bool Checked = false;
    // The item shows a check mark when on and an empty box when off.
    bool CheckItem = false;
    TNotifyEvent OnClick;
    virtual void Click();
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent *AOwner);
    // Items in the order they show; the menu does not own them (their form does).
    std::vector<TMenuItem *> Items;
    void Add(TMenuItem *item) { Items.push_back(item); }
    // Shows the menu with its top-left corner at a screen point. Returns at once; the chosen
    // item's handler runs from the message loop once the player picks it.
    void Popup(int X, int Y);
    // Where the last popup was asked for.
    TPoint PopupPoint() const { return FPopupPoint; }

private:
    TPoint FPopupPoint{};
};

#include "platform/ListBox.h"

int TListBoxStrings::Add(const std::string &text) {
    FLines.push_back(text);
    if (IControlPeer *p = FOwner->Peer())
        p->AddItem(text);
    return Count() - 1;
}

void TListBoxStrings::Clear() {
    FLines.clear();
    if (IControlPeer *p = FOwner->Peer())
        p->ClearItems();
}

TListBox::TListBox(TComponent *AOwner) : TWinControl(AOwner) {
    SetColor(clWhite);
    SetBounds(0, 0, 121, 97);
}

void TListBox::SetItemHeight(int height) {
    FItemHeight = height;
    if (Peer())
        Peer()->SetItemHeight(height);
}

void TListBox::PeerCreated() {
    Peer()->SetItemHeight(FItemHeight);
    for (const std::string &line : FItems.Lines())
        Peer()->AddItem(line);
}

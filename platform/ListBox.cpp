/*
 * Keeps the lines and the item height in the control itself and mirrors each change to the native
 * peer when there is one. PeerCreated replays whatever was set before that.
 */
#include "platform/ListBox.h"

int TListBoxStrings::Add(const std::string &text) {
    FLines.push_back(text);
    if (IListBoxPeer *p = FOwner->FListPeer)
        p->AddItem(text);
    return Count() - 1;
}

void TListBoxStrings::Clear() {
    FLines.clear();
    if (IListBoxPeer *p = FOwner->FListPeer)
        p->ClearItems();
}

TListBox::TListBox(TComponent *AOwner) : TWinControl(AOwner) {
    SetColor(clWhite);
    SetBounds(0, 0, 121, 97);
}

std::unique_ptr<IControlPeer> TListBox::NewPeer(IBackend &backend) {
    std::unique_ptr<IListBoxPeer> peer = backend.CreateListBoxPeer(this);
    // Kept under its list type before ownership goes out as a plain control peer; PeerCreated uses
    // it unchecked.
    FListPeer = peer.get();
    return peer;
}

void TListBox::SetItemHeight(int height) {
    FItemHeight = height;
    if (FListPeer)
        FListPeer->SetItemHeight(height);
}

void TListBox::PeerCreated() {
    FListPeer->SetItemHeight(FItemHeight);
    for (const std::string &line : FItems.Lines())
        FListPeer->AddItem(line);
}

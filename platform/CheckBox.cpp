/*
 * Keeps the tick and caption in the control and copies them to the peer, in full once it exists
 * and then on each change.
 */
#include "platform/CheckBox.h"

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
}

std::unique_ptr<IControlPeer> TCheckBox::NewPeer(IBackend &backend) {
    std::unique_ptr<ICheckBoxPeer> peer = backend.CreateCheckBoxPeer(this);
    FBoxPeer = peer.get();
    return peer;
}

void TCheckBox::SetCaption(const std::string &caption) {
    FCaption = caption;
    if (FBoxPeer)
        FBoxPeer->SetText(caption);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == FChecked)
        return;
    // Stored before the peer is told, so a peer that reports the change back through Toggled meets
    // an equal value and raises no second click.
    FChecked = checked;
    if (FBoxPeer)
        FBoxPeer->SetChecked(checked);
    Click();
}

void TCheckBox::Toggled(bool checked) {
    if (checked == FChecked)
        return;
    FChecked = checked;
    Click();
}

void TCheckBox::PeerCreated() {
    FBoxPeer->SetText(FCaption);
    FBoxPeer->SetChecked(FChecked);
}

#include "platform/CheckBox.h"

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetCaption(const std::string &caption) {
    FCaption = caption;
    if (Peer())
        Peer()->SetText(caption);
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == FChecked)
        return;
    FChecked = checked;
    if (Peer())
        Peer()->SetChecked(checked);
    Click();
}

void TCheckBox::Toggled(bool checked) {
    if (checked == FChecked)
        return;
    FChecked = checked;
    Click();
}

void TCheckBox::PeerCreated() {
    Peer()->SetText(FCaption);
    Peer()->SetChecked(FChecked);
}

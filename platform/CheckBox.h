#pragma once
// A check box: a tick and its caption. The tick lives here; the peer mirrors it and reports
// the user's clicks back.

#include "platform/Controls.h"

#include <string>

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent *AOwner);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &caption);
    bool Checked() const { return FChecked; }
    // Raises OnClick when the tick changes, as a click on the box would.
    void SetChecked(bool checked);
    // Called by the peer when the user toggled the box.
    void Toggled(bool checked);

protected:
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;
    void PeerCreated() override;

private:
    ICheckBoxPeer *FBoxPeer = nullptr; // owned as Peer()
    std::string FCaption;
    bool FChecked = false;
};

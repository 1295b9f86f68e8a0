#pragma once
// A list box of text lines, one line per item, all of the same height.

#include "platform/Controls.h"

#include <string>
#include <vector>

class TListBox;

// The lines of a list box, in the order they were added.
class TListBoxStrings {
public:
    explicit TListBoxStrings(TListBox *owner) : FOwner(owner) {}
    int Add(const std::string &text);
    void Clear();
    int Count() const { return int(FLines.size()); }
    const std::string &Strings(int index) const { return FLines.at(std::size_t(index)); }
    const std::string &operator[](int index) const { return Strings(index); }
    const std::vector<std::string> &Lines() const { return FLines; }

private:
    TListBox *FOwner;
    std::vector<std::string> FLines;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent *AOwner);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // Used as ListBox1->Items->Add(...), the way forms write it.
    TListBoxStrings *const Items = &FItems;

protected:
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;
    void PeerCreated() override;

private:
    friend class TListBoxStrings;
    IListBoxPeer *FListPeer = nullptr; // owned as Peer()
    TListBoxStrings FItems{this};
    int FItemHeight = 13;
};

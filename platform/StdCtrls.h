#pragma once
// Panels, pictures, labels, edit boxes and push buttons.

#include "platform/Controls.h"

#include <string>

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent *AOwner);
    // Panels here never show their caption and draw no bevel; they only paint their colour.
    bool FullRepaint = true;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent *AOwner);
    TBitmap Picture;
    bool Stretch = false;
    void Paint() override;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent *AOwner);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &caption);
    TFont Font;
    bool Transparent = true;
    // Breaks the caption into lines that fit the label's width.
    bool WordWrap = false;
    // A word-wrapped label takes the height its lines need, as its canvas measures them when
    // it is drawn: the same text may break once more in one desktop's fonts than in another's.
    bool AutoSize = true;
    TColor Color = clBtnFace;
    void Paint() override;

private:
    std::string FCaption;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent *AOwner);
    std::string Text() const;
    void SetText(const std::string &text);
    TNotifyEvent OnChange;
    // Called by the peer when the user changed the text.
    void TextChanged(const std::string &text);

protected:
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;
    void PeerCreated() override;

private:
    IEditPeer *FEditPeer = nullptr; // owned as Peer()
    std::string FText;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &caption);

protected:
    std::unique_ptr<IControlPeer> NewPeer(IBackend &backend) override;
    void PeerCreated() override;

private:
    IButtonPeer *FButtonPeer = nullptr; // owned as Peer()
    std::string FCaption;
};

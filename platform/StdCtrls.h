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
    TPeerKind PeerKind() const override { return TPeerKind::Edit; }
    void PeerCreated() override;

private:
    std::string FText;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &caption);

protected:
    TPeerKind PeerKind() const override { return TPeerKind::Button; }
    void PeerCreated() override;

private:
    std::string FCaption;
};

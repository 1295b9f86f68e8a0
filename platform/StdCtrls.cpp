#include "platform/StdCtrls.h"

TPanel::TPanel(TComponent *AOwner) : TWinControl(AOwner) {}

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    Picture.OnChange = [this](TObject *) { Invalidate(); };
}

void TImage::Paint() {
    if (Stretch)
        Canvas().StretchDraw(ClientRect(), Picture);
    else
        Canvas().Draw(0, 0, Picture);
}

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner) {}

void TLabel::SetCaption(const std::string &caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    Invalidate();
}

void TLabel::Paint() {
    TCanvas &c = Canvas();
    if (!Transparent) {
        c.BrushColor = Color;
        c.FillRect(ClientRect());
    }
    c.Font = Font;
    if (WordWrap)
        c.TextOutWrapped(0, 0, Width(), FCaption);
    else
        c.TextOut(0, 0, FCaption);
}

TEdit::TEdit(TComponent *AOwner) : TWinControl(AOwner) {
    SetColor(clWhite);
}

std::string TEdit::Text() const {
    return Peer() ? Peer()->Text() : FText;
}

void TEdit::SetText(const std::string &text) {
    FText = text;
    if (Peer())
        Peer()->SetText(text);
    else if (OnChange)
        OnChange(this);
}

void TEdit::TextChanged(const std::string &text) {
    FText = text;
    if (OnChange)
        OnChange(this);
}

void TEdit::PeerCreated() {
    Peer()->SetText(FText);
}

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner) {}

void TButton::SetCaption(const std::string &caption) {
    FCaption = caption;
    if (Peer())
        Peer()->SetText(caption);
}

void TButton::PeerCreated() {
    Peer()->SetText(FCaption);
}

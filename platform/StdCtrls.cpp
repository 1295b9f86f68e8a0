/*
 * Controls that either paint themselves or mirror their text to a native peer. Images and labels
 * draw on a canvas, while edits and buttons hold their text in a field until NewPeer has made a
 * peer and PeerCreated copies the text into it. NewPeer keeps a typed raw pointer beside the owner
 * it returns, because the base peer interface has no text calls.
 */
#include "platform/StdCtrls.h"

TPanel::TPanel(TComponent *AOwner) : TWinControl(AOwner) {}

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    // A change to the picture repaints the control without the changer asking for it.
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
    // Measured where the label is drawn, with the fonts it is drawn in; a new height paints
    // again at once.
    if (WordWrap && AutoSize && !FCaption.empty()) {
        const int height = c.TextHeightWrapped(Width(), FCaption);
        // The comparison ends the cycle: a label 40 high that needs 60 is resized once, and the
        // next paint measures 60 again and draws.
        if (height > 0 && height != Height()) {
            SetBounds(Left(), Top(), Width(), height);
            return;
        }
    }
    if (WordWrap)
        c.TextOutWrapped(0, 0, Width(), FCaption);
    else
        c.TextOut(0, 0, FCaption);
}

TEdit::TEdit(TComponent *AOwner) : TWinControl(AOwner) {
    SetColor(clWhite);
}

std::unique_ptr<IControlPeer> TEdit::NewPeer(IBackend &backend) {
    std::unique_ptr<IEditPeer> peer = backend.CreateEditPeer(this);
    FEditPeer = peer.get();
    return peer;
}

std::string TEdit::Text() const {
    // What the user types is held by the peer, so it is asked first.
    return FEditPeer ? FEditPeer->Text() : FText;
}

void TEdit::SetText(const std::string &text) {
    FText = text;
    if (FEditPeer)
        FEditPeer->SetText(text);
    else if (OnChange)
        OnChange(this);
}

void TEdit::TextChanged(const std::string &text) {
    FText = text;
    if (OnChange)
        OnChange(this);
}

void TEdit::PeerCreated() {
    FEditPeer->SetText(FText);
}

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner) {}

std::unique_ptr<IControlPeer> TButton::NewPeer(IBackend &backend) {
    std::unique_ptr<IButtonPeer> peer = backend.CreateButtonPeer(this);
    FButtonPeer = peer.get();
    return peer;
}

void TButton::SetCaption(const std::string &caption) {
    FCaption = caption;
    if (FButtonPeer)
        FButtonPeer->SetText(caption);
}

void TButton::PeerCreated() {
    FButtonPeer->SetText(FCaption);
}

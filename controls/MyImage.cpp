/*
 * Puts one of three skins on the canvas as pointer events arrive; Paint goes back to the normal
 * one, so a repaint under the mouse drops the hover look until the next event. A change of the
 * normal skin reaches GlyphChanged through its change event, which asks for that repaint.
 */
#include "controls/MyImage.h"

TGraphicControl1::TGraphicControl1(TComponent *AOwner) : TGraphicControl(AOwner) {
    SkinNormal.OnChange = [this](TObject *sender) { GlyphChanged(sender); };
    SetBounds(0, 0, 50, 50);
}

void TGraphicControl1::SetSkinNormal(const TBitmap *Value) {
    if (Value)
        SkinNormal.Assign(*Value);
}

// Hover and pressed skins show at the next hover or press; assigning them repaints nothing.
void TGraphicControl1::SetSkinOver(const TBitmap *Value) {
    if (Value)
        SkinOver.Assign(*Value);
}

void TGraphicControl1::SetSkinDown(const TBitmap *Value) {
    if (Value)
        SkinDown.Assign(*Value);
}

void TGraphicControl1::GlyphChanged(TObject *) {
    Invalidate();
}

void TGraphicControl1::drawBmp(const TBitmap &Bitmap) {
    Canvas().Draw(0, 0, Bitmap);
}

void TGraphicControl1::Paint() {
    drawBmp(SkinNormal);
}

void TGraphicControl1::MouseEnter() {
    drawBmp(SkinOver);
}

void TGraphicControl1::MouseLeave() {
    drawBmp(SkinNormal);
}

void TGraphicControl1::MouseDown(TMouseButton Button, TShiftState, int, int) {
    if (Button == TMouseButton::mbLeft)
        drawBmp(SkinDown);
}

// With a 50 by 20 skin, a release at (50, 20) counts and one at (51, 20) does not.
bool TGraphicControl1::ReleaseClicks(TMouseButton Button, int X, int Y, const TBitmap &Normal) {
    return Button == TMouseButton::mbLeft && X >= 0 && X <= Normal.Width() && Y >= 0 &&
           Y <= Normal.Height();
}

// The hover skin is drawn for whichever button is released and wherever that happens, before the
// click handler runs.
void TGraphicControl1::MouseUp(TMouseButton Button, TShiftState, int X, int Y) {
    drawBmp(SkinOver);
    if (Button != TMouseButton::mbLeft || !OnClick)
        return;
    if (ReleaseClicks(Button, X, Y, SkinNormal))
        OnClick(this);
}

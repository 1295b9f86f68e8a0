/*
 * Shows a button whose look follows the pointer by swapping one of three skins into Picture. The
 * constructor ties the picture control's pointer events to the handlers here; each stores the new
 * skin first and then draws at once, so a later Paint shows the same look.
 */
#include "controls/XMultiImageBtn.h"

#include "platform/Windows.h"

XMultiImageBtn::XMultiImageBtn(TComponent *AOwner) : TImage(AOwner) {
    OnMouseEnter = [this](TObject *s) { OnMouseOverHandle(s); };
    OnMouseLeave = [this](TObject *s) { OnMouseOutHandle(s); };
    OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        OnMouseDownHandle(s, b, sh, x, y);
    };
    OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        OnMouseUpHandle(s, b, sh, x, y);
    };
}

void XMultiImageBtn::SetPicture(const TBitmap &skin) {
    Picture.Assign(skin);
}

// Setting a skin also makes it the current picture, as the other two setters do, so the one set
// last is what shows. Set the normal skin last.
void XMultiImageBtn::SetNormalPic(const TBitmap *Value) {
    if (!Value)
        return;
    SkinNormal.Assign(*Value);
    SetPicture(SkinNormal);
}

void XMultiImageBtn::SetOverPic(const TBitmap *Value) {
    if (!Value)
        return;
    SkinOver.Assign(*Value);
    SetPicture(SkinOver);
}

void XMultiImageBtn::SetDownPic(const TBitmap *Value) {
    if (!Value)
        return;
    SkinDown2.Assign(*Value);
    SetPicture(SkinDown2);
}

// The face is filled first because keyed-out pixels leave what lies beneath, which would otherwise
// be the previous skin.
void XMultiImageBtn::drawBMP(const TBitmap &Bitmap) {
    TCanvas &c = Canvas();
    c.BrushColor = clBtnFace;
    c.FillRect(ClientRect());
    if (!Bitmap.Empty())
        c.DrawKeyed(0, 0, Bitmap, Bitmap.TransparentColor());
}

void XMultiImageBtn::Paint() {
    drawBMP(Picture);
}

void XMultiImageBtn::OnMouseOverHandle(TObject *) {
    SetPicture(SkinOver);
    drawBMP(SkinOver);
    OutputDebugString("dodoodododod");
}

void XMultiImageBtn::OnMouseOutHandle(TObject *) {
    SetPicture(SkinNormal);
    drawBMP(SkinNormal);
}

void XMultiImageBtn::OnMouseDownHandle(TObject *, TMouseButton, TShiftState, int, int) {
    SetPicture(SkinDown2);
    Paint();
}

void XMultiImageBtn::OnMouseUpHandle(TObject *, TMouseButton, TShiftState, int, int) {
    SetPicture(SkinOver);
    Paint();
}

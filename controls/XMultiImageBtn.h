#pragma once
// A second skin button built on the picture control: it keeps its current skin as its
// picture, composes it over the button face with the skin's transparent colour keyed out,
// and leaves clicking to the picture control's own click event. No window places one yet.

#include "platform/StdCtrls.h"

class XMultiImageBtn : public TImage {
public:
    explicit XMultiImageBtn(TComponent *AOwner);

    TBitmap SkinNormal;
    TBitmap SkinOver;
    TBitmap SkinDown2;

    void SetNormalPic(const TBitmap *Value);
    void SetOverPic(const TBitmap *Value);
    void SetDownPic(const TBitmap *Value);

    void Paint() override;
    void drawBMP(const TBitmap &Bitmap);

    // The skin behaviour hangs on the published pointer events, so a form that assigns one
    // of them replaces that part of it.
    void OnMouseOverHandle(TObject *Sender);
    void OnMouseOutHandle(TObject *Sender);
    void OnMouseDownHandle(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnMouseUpHandle(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    void SetPicture(const TBitmap &skin);
};

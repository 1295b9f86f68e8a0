#pragma once
// A three-state skin button: a windowless control that draws its normal, hover or pressed
// skin straight onto its parent and clicks when the left button is released over the
// normal skin's area. It keeps no record of its look: what shows is what was drawn last.

#include "platform/Controls.h"

class TGraphicControl1 : public TGraphicControl {
public:
    explicit TGraphicControl1(TComponent *AOwner);

    TBitmap SkinNormal;
    TBitmap SkinOver;
    TBitmap SkinDown;
    // Raised by the button's own click test; hides the base's click event on purpose.
    TNotifyEvent OnClick;

    void SetSkinNormal(const TBitmap *Value);
    void SetSkinOver(const TBitmap *Value);
    void SetSkinDown(const TBitmap *Value);
    void SetOnClick(TNotifyEvent Value) { OnClick = std::move(Value); }

    void Paint() override;
    void drawBmp(const TBitmap &Bitmap);

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The click test on release, exposed for tests: left button, a handler, and the point
    // within the normal skin's area from (0,0) with both upper bounds included.
    static bool ReleaseClicks(TMouseButton Button, int X, int Y, const TBitmap &Normal);

private:
    void GlyphChanged(TObject *Sender);
};

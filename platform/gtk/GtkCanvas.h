#pragma once
// The canvas the controls draw on, over a peer's backing surface. Toolkit code only.
//
// Implements: pictures drawn plain or stretched (smooth scaling, and on a scaled screen
// stretched at window resolution first and then pixel-doubled, so colour-key outlines stay on
// whole window pixels); pictures with a key colour replaced by a fill, written pixel by pixel;
// filled rectangles; text on one line or wrapped at a width, at a fixed line pitch, in the
// design's face with a CJK fallback, and the height wrapped text takes; clipping to the area
// being painted; outside a paint, every draw asks for its own area to be shown at once.
// Does not yet: pens, lines or shapes other than rectangles, or text in any colour but the
// font's (the designs use no more).

#include "platform/Graphics.h"
#include "platform/gtk/Compat.h"

#include <string>

class TCairoCanvas final : public TCanvas {
public:
    TCairoCanvas(cairo_surface_t *target, GtkWidget *flushWidget)
        : FSurface(target), FWidget(flushWidget), FCr(cairo_create(target)) {}
    TCairoCanvas(const TCairoCanvas &) = delete;
    TCairoCanvas &operator=(const TCairoCanvas &) = delete;
    ~TCairoCanvas() override { cairo_destroy(FCr); }
    cairo_t *Context() { return FCr; }
    // While painting a dirty area the blit happens anyway; outside it every draw asks for
    // its own area to be shown.
    bool InPaint = false;

protected:
    void DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                      const TRect &clip) override;
    void DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                     const TRect &clip) override;
    void DoFillRect(const TRect &r, TColor color) override;
    void DoTextOut(int x, int y, const std::string &text, const TFont &font,
                   const TRect &clip) override;
    void DoTextOutWrapped(int x, int y, int width, int lineHeight, const std::string &text,
                          const TFont &font, const TRect &clip) override;
    int DoTextHeightWrapped(int width, int lineHeight, const std::string &text,
                            const TFont &font) override;

private:
    void Shown(const TRect &r);
    cairo_surface_t *FSurface;
    GtkWidget *FWidget;
    cairo_t *FCr;
};

// Device pixels per window pixel of a backing surface: 2 on a screen scaled by two.
int ScaleOf(cairo_surface_t *surface);

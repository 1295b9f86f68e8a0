#pragma once
// The canvas the controls draw on, over a peer's DIB backing. Platform types only; the
// system's text calls go through Win32Gui.h.
//
// Implements: pictures drawn plain or stretched (nearest pixel) and blended by their
// premultiplied alpha, pictures with a key colour replaced by a fill, filled rectangles, text
// on one line or wrapped at a width through GDI, and the height wrapped text takes; clipping
// to the area being painted; outside a paint, every draw asks for its own area to be shown.
// Does not yet: smooth scaling of stretched pictures.

#include "platform/Graphics.h"
#include "platform/win32/Win32Gui.h"

class TWin32Canvas final : public TCanvas {
public:
    TWin32Canvas(w32::Backing &backing, w32::Handle window) : FBacking(backing), FWindow(window) {}
    // While painting a dirty area the copy to the screen follows anyway.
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
    TRect Bound(const TRect &r) const;
    void Shown(const TRect &r);
    w32::Backing &FBacking;
    w32::Handle FWindow;
};

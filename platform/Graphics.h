#pragma once
// Bitmaps, fonts and canvases. A bitmap holds its pixels in memory (32-bit, premultiplied
// alpha, native byte order), so controls can copy and compare pictures without a display;
// the backend only turns them into native surfaces when it draws.

#include "platform/Classes.h"
#include "platform/Types.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBitmap : public TObject {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clBlack);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

    // Copies size and pixels; raises OnChange.
    void Assign(const TBitmap &source);
    void SetSize(int width, int height, TColor fill = clBlack);
    // Decodes PNG data through the backend's image codec; false (and unchanged) without one
    // or on bad data.
    bool LoadFromPng(std::string_view bytes);

    std::uint32_t Pixel(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    void SetPixel(int x, int y, std::uint32_t argb) { FPixels[std::size_t(y) * FWidth + x] = argb; }
    TColor PixelColor(int x, int y) const;
    const std::uint32_t *Data() const { return FPixels.data(); }
    std::uint32_t *Data() { return FPixels.data(); }
    void ReplacePixels(int width, int height, std::vector<std::uint32_t> pixels);

    // The colour treated as transparent by controls that key out a colour: the bottom-left
    // pixel unless set otherwise.
    TColor TransparentColor() const;

    TNotifyEvent OnChange;
    void Changed();

    // A native surface the backend keeps for drawing; dropped whenever the pixels change.
    std::shared_ptr<void> NativeCache;
    std::uint64_t Generation() const { return FGeneration; }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    std::uint64_t FGeneration = 0;
};

struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    TColor Color = clWindowText;
};

// Drawing surface of a window. Graphic controls draw through their parent's canvas, which the
// control points at its own bounds first (origin and clip); everything below is in the
// control's coordinates.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    TFont Font;
    TColor BrushColor = clWhite;

    void SetTarget(const TRect &bounds) { SetTarget(bounds, bounds); }
    void SetTarget(const TRect &bounds, const TRect &clip) {
        FOrigin = {bounds.Left, bounds.Top};
        FClip = clip;
    }
    void ResetTarget(const TRect &whole) {
        FOrigin = {0, 0};
        FClip = whole;
    }
    TPoint Origin() const { return FOrigin; }
    TRect Clip() const { return FClip; }

    // Copies the bitmap at its own size, its top-left corner at x, y.
    void Draw(int x, int y, const TBitmap &bmp);
    void StretchDraw(const TRect &dest, const TBitmap &bmp);
    // Copies the bitmap with every pixel of key colour replaced by the brush colour.
    void DrawKeyed(int x, int y, const TBitmap &bmp, TColor key);
    void FillRect(const TRect &r);
    void TextOut(int x, int y, const std::string &text);
    // Text broken into lines no wider than width (at word boundaries, or anywhere in text
    // without spaces), one line every LineHeight(Font) pixels.
    void TextOutWrapped(int x, int y, int width, const std::string &text);
    // The pitch of wrapped lines: the font's character height and a fifth for the gap.
    static int LineHeight(const TFont &font) { return (std::abs(font.Height) * 6 + 2) / 5; }

protected:
    // All rectangles below are absolute and already clipped to Clip().
    virtual void DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                              const TRect &clip) = 0;
    virtual void DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                             const TRect &clip) = 0;
    virtual void DoFillRect(const TRect &r, TColor color) = 0;
    virtual void DoTextOut(int x, int y, const std::string &text, const TFont &font,
                           const TRect &clip) = 0;
    // A canvas that cannot break lines writes the text on one.
    virtual void DoTextOutWrapped(int x, int y, int /*width*/, int /*lineHeight*/,
                                  const std::string &text, const TFont &font, const TRect &clip) {
        DoTextOut(x, y, text, font, clip);
    }

private:
    TPoint FOrigin{};
    TRect FClip{};
};

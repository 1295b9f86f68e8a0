/*
 * Keeps pictures as 32-bit pixels in memory and turns drawing calls into absolute coordinates for
 * the backend. SetSize, Assign and ReplacePixels all end in Changed, which drops the native
 * surface before telling the listener. Canvas calls add the origin, and skip empty input as well
 * as pictures and fills wholly outside the clip.
 */
#include "platform/Graphics.h"

#include "platform/Backend.h"

TBitmap::TBitmap(int width, int height, TColor fill) {
    SetSize(width, height, fill);
}

// Full alpha leaves the colour channels unchanged by premultiplication; pure red becomes
// 0xFFFF0000.
static std::uint32_t OpaquePixel(TColor c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

void TBitmap::SetSize(int width, int height, TColor fill) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels.assign(std::size_t(FWidth) * FHeight, OpaquePixel(fill));
    Changed();
}

void TBitmap::Assign(const TBitmap &source) {
    if (&source == this)
        return;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPixels = source.FPixels;
    Changed();
}

// The vector must hold width * height pixels, because Pixel indexes it unchecked.
void TBitmap::ReplacePixels(int width, int height, std::vector<std::uint32_t> pixels) {
    FWidth = width;
    FHeight = height;
    FPixels = std::move(pixels);
    Changed();
}

bool TBitmap::LoadFromPng(std::string_view bytes) {
    // A PNG ends with its IEND chunk. Data cut short (an interrupted copy) still decodes in
    // part, with the rest left grey, so it counts as damaged rather than as a picture.
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because the literal starts with zero bytes, where a plain
    // conversion would stop.
    static constexpr std::string_view kEnd = std::string_view("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (!bytes.starts_with(kSignature) || !bytes.ends_with(kEnd))
        return false;
    IBackend *backend = Backend();
    return backend && backend->DecodePng(bytes, *this);
}

// Alpha is dropped, not divided out, so half-transparent white (alpha 128) reads as grey 128.
TColor TBitmap::PixelColor(int x, int y) const {
    std::uint32_t p = Pixel(x, y);
    return RGBColor((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TColor TBitmap::TransparentColor() const {
    return Empty() ? clBlack : PixelColor(0, FHeight - 1);
}

void TBitmap::Changed() {
    // Count and cache are settled first, so a handler that redraws cannot meet the old surface.
    // Code that writes through SetPixel or Data has to call Changed itself.
    ++FGeneration;
    NativeCache.reset();
    if (OnChange)
        OnChange(this);
}

void TCanvas::Draw(int x, int y, const TBitmap &bmp) {
    if (bmp.Empty())
        return;
    // The rectangle is passed on whole with the clip beside it; cutting it here would lose which
    // part of the picture falls where.
    TRect dest = Bounds(FOrigin.x + x, FOrigin.y + y, bmp.Width(), bmp.Height());
    if (!Intersect(dest, FClip).Empty())
        DoDrawBitmap(dest, bmp, false, FClip);
}

void TCanvas::StretchDraw(const TRect &r, const TBitmap &bmp) {
    if (bmp.Empty())
        return;
    TRect dest{r.Left + FOrigin.x, r.Top + FOrigin.y, r.Right + FOrigin.x, r.Bottom + FOrigin.y};
    if (!Intersect(dest, FClip).Empty())
        DoDrawBitmap(dest, bmp, true, FClip);
}

void TCanvas::DrawKeyed(int x, int y, const TBitmap &bmp, TColor key) {
    if (bmp.Empty())
        return;
    TRect dest = Bounds(FOrigin.x + x, FOrigin.y + y, bmp.Width(), bmp.Height());
    if (!Intersect(dest, FClip).Empty())
        DoDrawKeyed(dest, bmp, key, BrushColor, FClip);
}

void TCanvas::FillRect(const TRect &r) {
    TRect dest = Intersect(
        TRect{r.Left + FOrigin.x, r.Top + FOrigin.y, r.Right + FOrigin.x, r.Bottom + FOrigin.y},
        FClip);
    if (!dest.Empty())
        DoFillRect(dest, BrushColor);
}

void TCanvas::TextOut(int x, int y, const std::string &text) {
    if (!text.empty())
        DoTextOut(FOrigin.x + x, FOrigin.y + y, text, Font, FClip);
}

void TCanvas::TextOutWrapped(int x, int y, int width, const std::string &text) {
    // A font height of -11 gives a pitch of (66 + 2) / 5 = 13.
    if (!text.empty())
        DoTextOutWrapped(FOrigin.x + x, FOrigin.y + y, width, LineHeight(Font), text, Font, FClip);
}

#include "platform/win32/Win32Canvas.h"

#include <algorithm>

namespace {

// 0x00BBGGRR to an opaque 0xAARRGGBB pixel.
std::uint32_t PixelOf(TColor c) {
    // The red and blue bytes change places: 0x00CC8844 becomes 0xFF4488CC.
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

// Premultiplied source over an opaque destination.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    // Adding 127 before dividing by 255 rounds to nearest. 0x80400000 over 0xFF0000FF has inv 127:
    // red stays 64, blue is (255 * 127 + 127) / 255 = 127, giving 0xFF40007F. The cap at 255 stops
    // a channel larger than its alpha from spilling into its neighbour.
    const std::uint32_t inv = 255 - a;
    auto channel = [&](int shift) {
        const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return std::min<std::uint32_t>(255, s + (d * inv + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

} // namespace

// The pixel loops index memory without further checks on the destination, so they depend on this
// limit.
TRect TWin32Canvas::Bound(const TRect &r) const {
    return Intersect(r, TRect{0, 0, FBacking.Width, FBacking.Height});
}

void TWin32Canvas::Shown(const TRect &r) {
    // Invalidating during a paint would request another paint, and the window would keep
    // repainting.
    if (!InPaint && FWindow)
        w32::Invalidate(FWindow, w32::Box{r.Left, r.Top, r.Right, r.Bottom});
}

void TWin32Canvas::DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                                const TRect &clip) {
    const TRect area = Bound(Intersect(dest, clip));
    if (area.Empty() || bmp.Empty() || dest.Empty() || !FBacking.Pixels)
        return;
    w32::Flush();
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sy =
            stretch ? int((long long)(y - dest.Top) * bmp.Height() / dest.Height()) : y - dest.Top;
        if (sy < 0 || sy >= bmp.Height())
            continue;
        std::uint32_t *row = FBacking.Pixels + std::size_t(y) * FBacking.Width;
        for (int x = area.Left; x < area.Right; ++x) {
            const int sx = stretch ? int((long long)(x - dest.Left) * bmp.Width() / dest.Width())
                                   : x - dest.Left;
            if (sx < 0 || sx >= bmp.Width())
                continue;
            row[x] = Over(bmp.Pixel(sx, sy), row[x]);
        }
    }
    Shown(area);
}

void TWin32Canvas::DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                               const TRect &clip) {
    const TRect area = Bound(Intersect(dest, clip));
    if (area.Empty() || !FBacking.Pixels)
        return;
    w32::Flush();
    const std::uint32_t keyPixel = PixelOf(key), fillPixel = PixelOf(fill);
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sy = y - dest.Top;
        // Where dest is larger than the bitmap, the backing keeps its pixels. No negative test is
        // needed, since area lies inside dest.
        if (sy >= bmp.Height())
            continue;
        std::uint32_t *row = FBacking.Pixels + std::size_t(y) * FBacking.Width;
        for (int x = area.Left; x < area.Right; ++x) {
            const int sx = x - dest.Left;
            if (sx >= bmp.Width())
                continue;
            const std::uint32_t p = bmp.Pixel(sx, sy);
            // The key is compared with its alpha of 255, so a partly transparent pixel of the key
            // colour is blended rather than replaced.
            row[x] = p == keyPixel ? fillPixel : Over(p, row[x]);
        }
    }
    Shown(area);
}

void TWin32Canvas::DoFillRect(const TRect &r, TColor color) {
    const TRect area = Bound(r);
    if (area.Empty() || !FBacking.Pixels)
        return;
    w32::Flush();
    const std::uint32_t p = PixelOf(color);
    for (int y = area.Top; y < area.Bottom; ++y)
        std::fill_n(FBacking.Pixels + std::size_t(y) * FBacking.Width + area.Left, area.Width(), p);
    Shown(area);
}

void TWin32Canvas::DoTextOut(int x, int y, const std::string &text, const TFont &font,
                             const TRect &clip) {
    const TRect c = Bound(clip);
    if (c.Empty())
        return;
    // The two zeros are wrap width and line height, asking for a single line. The text's extent is
    // not measured, so the whole clip area is reported as shown.
    w32::PaintText(FBacking, x, y, text, font.Name, font.Height, font.Color,
                   w32::Box{c.Left, c.Top, c.Right, c.Bottom}, 0, 0);
    Shown(c);
}

void TWin32Canvas::DoTextOutWrapped(int x, int y, int width, int lineHeight,
                                    const std::string &text, const TFont &font, const TRect &clip) {
    const TRect c = Bound(clip);
    if (c.Empty())
        return;
    w32::PaintText(FBacking, x, y, text, font.Name, font.Height, font.Color,
                   w32::Box{c.Left, c.Top, c.Right, c.Bottom}, std::max(1, width), lineHeight);
    Shown(c);
}

int TWin32Canvas::DoTextHeightWrapped(int width, int lineHeight, const std::string &text,
                                      const TFont &font) {
    return w32::WrappedTextHeight(FBacking, text, font.Name, font.Height, std::max(1, width),
                                  lineHeight);
}

// The canvas over a backing surface: pictures, keyed pictures, fills and text drawn with
// cairo and Pango.

#include "platform/gtk/GtkCanvas.h"

#include "platform/gtk/GtkFonts.h"

#include <cstdint>

namespace {

// Draws pictures, fills and text in window pixels onto a backing surface through one long-lived
// cairo context. A draw that changes the context's clip, transform or operator does so between
// save and restore, so nothing leaks into the next draw. Drawing ends in Shown, which flushes the
// surface and, outside a paint, asks the widget to redraw the touched area. Keyed pictures bypass
// cairo and write the surface's memory directly, so they flush before and mark it dirty
// afterwards.
void SetSourceColor(cairo_t *cr, TColor c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Wraps a bitmap's own pixels in a cairo surface once and keeps it with the bitmap, so
// drawing a skin again costs no allocation.
cairo_surface_t *SurfaceOf(const TBitmap &bmp) {
    auto &cache = const_cast<TBitmap &>(bmp).NativeCache;
    if (!cache) {
        // No pixels are copied: the surface points into the bitmap's own memory, so that memory
        // must keep its address and size for as long as the cached surface is used.
        cairo_surface_t *s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char *>(const_cast<TBitmap &>(bmp).Data()),
            CAIRO_FORMAT_ARGB32, bmp.Width(), bmp.Height(), bmp.Width() * 4);
        // The deleter travels inside the untyped pointer, so whoever drops the last reference
        // releases the cairo surface without knowing its type.
        cache = std::shared_ptr<void>(
            s, [](void *p) { cairo_surface_destroy(static_cast<cairo_surface_t *>(p)); });
    }
    return static_cast<cairo_surface_t *>(cache.get());
}

// cairo_clip intersects with the clip already set and can only shrink it, so callers wrap this in
// cairo_save and cairo_restore.
void ClipTo(cairo_t *cr, const TRect &clip) {
    cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(cr);
}

} // namespace

// The horizontal scale stands for both directions, with its fraction cut off: 2.0 gives 2, and
// anything up to 1 gives 1, so callers can divide by the result.
int ScaleOf(cairo_surface_t *surface) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    return sx > 1 ? int(sx) : 1;
}

// With no widget, or during a paint, this only flushes; the paint in progress puts the pixels on
// screen itself.
void TCairoCanvas::Shown(const TRect &r) {
    cairo_surface_flush(FSurface);
    if (!InPaint && FWidget)
        gtk_widget_queue_draw_area(FWidget, r.Left, r.Top, r.Width(), r.Height());
}

void TCairoCanvas::DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                                const TRect &clip) {
    const int scale = ScaleOf(FSurface);
    cairo_save(FCr);
    ClipTo(FCr, clip);
    if (scale > 1 && stretch) {
        // On a scaled screen, stretch at window resolution first and then double the pixels:
        // the picture looks as it does unscaled, only larger, and a colour key's outline stays
        // on whole window pixels instead of blending into the picture's edge.
        cairo_surface_t *tmp =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dest.Width(), dest.Height());
        cairo_t *t = cairo_create(tmp);
        // A 10x10 picture for a 20x20 destination is scaled by 2 here into a 20x20 temporary,
        // which then covers 40x40 device pixels on a screen scaled by two.
        cairo_scale(t, double(dest.Width()) / bmp.Width(), double(dest.Height()) / bmp.Height());
        cairo_set_source_surface(t, SurfaceOf(bmp), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(t), CAIRO_FILTER_GOOD);
        cairo_paint(t);
        cairo_destroy(t);
        cairo_set_source_surface(FCr, tmp, dest.Left, dest.Top);
        // Nearest-pixel sampling repeats each temporary pixel as a whole block; a smooth filter
        // would blur the edges again.
        cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(FCr, dest.Left, dest.Top, dest.Width(), dest.Height());
        cairo_fill(FCr);
        cairo_surface_destroy(tmp);
    } else {
        // The move comes before the scale, so the destination's corner is not itself multiplied by
        // the stretch.
        cairo_translate(FCr, dest.Left, dest.Top);
        if (stretch)
            cairo_scale(FCr, double(dest.Width()) / bmp.Width(),
                        double(dest.Height()) / bmp.Height());
        cairo_set_source_surface(FCr, SurfaceOf(bmp), 0, 0);
        if (scale > 1)
            cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_NEAREST);
        else if (stretch)
            cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_GOOD);
        // The rectangle is in bitmap units because the scale is already applied: a bitmap 50 wide
        // stretched to 100 still fills 0 to 50 here.
        cairo_rectangle(FCr, 0, 0, bmp.Width(), bmp.Height());
        cairo_fill(FCr);
    }
    cairo_restore(FCr);
    Shown(Intersect(dest, clip));
}

void TCairoCanvas::DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                               const TRect &clip) {
    // Cairo may still hold pending drawing, which has to reach memory before the pixels are
    // written directly.
    cairo_surface_flush(FSurface);
    const int scale = ScaleOf(FSurface);
    unsigned char *data = cairo_image_surface_get_data(FSurface);
    int stride = cairo_image_surface_get_stride(FSurface);
    // The image reports its size in device pixels, so 800 at scale 2 is 400 window pixels.
    int sw = cairo_image_surface_get_width(FSurface) / scale;
    int sh = cairo_image_surface_get_height(FSurface) / scale;
    // Cutting the area to the surface keeps the raw writes below inside its memory; an empty
    // result runs neither loop.
    TRect area = Intersect(Intersect(dest, clip), TRect{0, 0, sw, sh});
    // Packs the colour as cairo's ARGB32 with full alpha: red 0x12, green 0x34, blue 0x56 become
    // 0xFF123456.
    std::uint32_t fillPx = 0xFF000000u | (std::uint32_t(GetRValue(fill)) << 16) |
                           (std::uint32_t(GetGValue(fill)) << 8) | GetBValue(fill);
    // Written pixel by pixel in device pixels; each window pixel covers scale x scale of them.
    for (int dy = area.Top * scale; dy < area.Bottom * scale; ++dy) {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        auto *row = reinterpret_cast<std::uint32_t *>(data + std::size_t(dy) * stride);
        // At scale 2 with the destination's top at 10, device row 23 is window row 11 and so
        // bitmap row 1; the picture is never stretched here.
        const int by = dy / scale - dest.Top;
        for (int dx = area.Left * scale; dx < area.Right * scale; ++dx) {
            const int bx = dx / scale - dest.Left;
            row[dx] = bmp.PixelColor(bx, by) == key ? fillPx : (bmp.Pixel(bx, by) | 0xFF000000u);
        }
    }
    // Tells cairo that the memory changed behind its back, so that it does not go on using stale
    // content.
    cairo_surface_mark_dirty(FSurface);
    Shown(area);
}

void TCairoCanvas::DoFillRect(const TRect &r, TColor color) {
    cairo_save(FCr);
    SetSourceColor(FCr, color);
    // The source operator replaces what is there, alpha included, instead of blending over it.
    cairo_set_operator(FCr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(FCr, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(FCr);
    cairo_restore(FCr);
    Shown(r);
}

void TCairoCanvas::DoTextOut(int x, int y, const std::string &text, const TFont &font,
                             const TRect &clip) {
    // A negative width turns wrapping off, and a line height of 0 keeps the font's own spacing.
    DoTextOutWrapped(x, y, -1, 0, text, font, clip);
}

namespace {
// The layout both drawing and measuring use, so that a label measures what it will draw.
PangoLayout *NewTextLayout(cairo_t *cr, int width, int lineHeight, const std::string &text,
                           const TFont &font) {
    // The caller owns the returned layout and must unref it; the font description can be freed at
    // once because the layout keeps its own copy.
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoFontDescription *desc = NewFontDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (width >= 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        // Breaks between words, and inside a word only when it does not fit on a line by itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (lineHeight > 0)
        CompatSetLineHeight(layout, lineHeight);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}
} // namespace

void TCairoCanvas::DoTextOutWrapped(int x, int y, int width, int lineHeight,
                                    const std::string &text, const TFont &font, const TRect &clip) {
    cairo_save(FCr);
    ClipTo(FCr, clip);
    PangoLayout *layout = NewTextLayout(FCr, width, lineHeight, text, font);
    SetSourceColor(FCr, font.Color);
    // The point is the top left corner of the text block, not the baseline of its first line.
    cairo_move_to(FCr, x, y);
    pango_cairo_show_layout(FCr, layout);
    g_object_unref(layout);
    cairo_restore(FCr);
    Shown(clip);
}

int TCairoCanvas::DoTextHeightWrapped(int width, int lineHeight, const std::string &text,
                                      const TFont &font) {
    PangoLayout *layout = NewTextLayout(FCr, width, lineHeight, text, font);
    const int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    // Height comes from the line count and not from the font: 3 lines at a pitch of 18 give 54,
    // and a pitch of 0 gives 0.
    return lines * lineHeight;
}

// Draws the launcher and game-window artwork and writes it as PNG files.
//
//   make_assets OUTPUT_DIR
//
// Everything is drawn procedurally with cairo and pango, so the pictures can be regenerated
// byte-for-byte on any machine with the same fonts. The results are committed under
// assets/png/ and embedded into the binary by assets/embed_assets.cmake; this tool only has to
// run when the artwork changes (see make_assets.sh).

#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Colours and small drawing helpers

struct Rgb {
    // Channels run from 0 to 1, the range cairo takes, so a colour goes from here into a source or
    // a gradient stop without conversion. Only the pixel and palette code works in 0 to 255.
    double r, g, b;
};

// Unpacks 0xRRGGBB. Hex(0xdcaa52) gives 220/255, 170/255 and 82/255, about 0.86, 0.67 and 0.32.
// Being constexpr, it also serves the colour constants further down.
constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// Interpolates linearly, returning a at t = 0 and b at t = 1. Nothing limits t here, so a caller
// with a computed t must clamp it first, as Texture does.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Brightens a colour for the hover variants: scales it and pulls it slightly towards white so
// that near-black areas visibly change too.
Rgb Lift(Rgb c, double k) {
    if (k <= 1.0) {
        return c;
    }
    // With k = 1.3 a channel of 0 becomes 0.018 and one of 0.8 would reach 1.058, so it is capped
    // at 1. The small added term is what moves black, which scaling alone would leave at 0.
    auto one = [k](double v) { return std::min(1.0, v * k + (k - 1.0) * 0.06); };
    return {one(c.r), one(c.g), one(c.b)};
}

void Source(cairo_t *cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void Stop(cairo_pattern_t *p, double at, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

// Takes ownership of the pattern.
void SourcePattern(cairo_t *cr, cairo_pattern_t *p) {
    // The context takes its own reference, so dropping the caller's one leaves the pattern alive
    // until another source replaces it. The caller must not touch p after this.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Polished gold: bright at both ends with a dark band in the middle, which reads as a curved
// metal surface when laid across a rim or a letter.
cairo_pattern_t *Gold(double x0, double y0, double x1, double y1, double k = 1.0) {
    // Returns a new reference that the caller has to hand on: SourcePattern and FrameBand both
    // release what they are given. Colour changes only along the line from the first point to the
    // second; beyond the ends cairo continues the end colours.
    cairo_pattern_t *p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Stop(p, 0.00, Lift(Hex(0xf8e4a6), k));
    Stop(p, 0.30, Lift(Hex(0xdcaa52), k));
    Stop(p, 0.52, Lift(Hex(0x8a581c), k));
    Stop(p, 0.72, Lift(Hex(0xc99236), k));
    Stop(p, 1.00, Lift(Hex(0xf2d48c), k));
    return p;
}

// Only adds a closed path, with rx and ry as the half width and half height. The caller fills it,
// and that fill also empties the path for the next shape.
void Diamond(cairo_t *cr, double cx, double cy, double rx, double ry) {
    cairo_move_to(cr, cx, cy - ry);
    cairo_line_to(cr, cx + rx, cy);
    cairo_line_to(cr, cx, cy + ry);
    cairo_line_to(cr, cx - rx, cy);
    cairo_close_path(cr);
}

// A cut amber gem: four facets lit from the upper left, with a gold setting.
void DiamondGem(cairo_t *cr, double cx, double cy, double rx, double ry, double k = 1.0) {
    // The layers go down from large to small: dark at +4, gold at +2.5, then the facets at the
    // given size. Along the axes this leaves 1.5 units of dark edge and 2.5 of gold, so a gem
    // needs 4 units of room beyond rx and ry.
    Source(cr, Hex(0x0a0603));
    Diamond(cr, cx, cy, rx + 4, ry + 4);
    cairo_fill(cr);
    SourcePattern(cr, Gold(cx - rx, cy - ry, cx + rx, cy + ry, k));
    Diamond(cr, cx, cy, rx + 2.5, ry + 2.5);
    cairo_fill(cr);
    const Rgb facets[4] = {Hex(0xffc860), Hex(0xe08a24), Hex(0x7a3208), Hex(0xb85a14)};
    const double px[4] = {cx, cx + rx, cx, cx - rx};
    const double py[4] = {cy - ry, cy, cy + ry, cy};
    for (int i = 0; i < 4; ++i) {
        // Facet i spans corner i to corner i+1; order them so the upper-left facet is brightest.
        const int order[4] = {3, 0, 1, 2};
        // Corners are numbered top, right, bottom, left. For i = 0, a is 3 and b is 0, the left
        // and top corners, which gives the upper-left facet the lightest colour. For i = 2 the
        // pair is right and bottom, and that facet gets the darkest.
        const int a = order[i];
        const int b = (a + 1) % 4;
        Source(cr, Lift(facets[i], k));
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, px[a], py[a]);
        cairo_line_to(cr, px[b], py[b]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Table facet and a glint.
    Source(cr, Lift(Hex(0xffd98a), k), 0.55);
    Diamond(cr, cx, cy, rx * 0.38, ry * 0.38);
    cairo_fill(cr);
    Source(cr, Hex(0xfff6dc), 0.85);
    // The lower limit keeps the glint visible on small gems: rx = 5 would give a radius of 0.45,
    // and 1.0 is used instead. At rx = 16 the computed 1.44 stands.
    cairo_arc(cr, cx - rx * 0.32, cy - ry * 0.32, std::max(1.0, rx * 0.09), 0, 2 * M_PI);
    cairo_fill(cr);
}

// A round amber cabochon in a gold bezel.
void RoundGem(cairo_t *cr, double cx, double cy, double r, double k = 1.0) {
    Source(cr, Hex(0x0a0603));
    cairo_arc(cr, cx, cy, r + 4, 0, 2 * M_PI);
    cairo_fill(cr);
    SourcePattern(cr, Gold(cx - r, cy - r, cx + r, cy + r, k));
    cairo_arc(cr, cx, cy, r + 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    // The inner circle sits up and to the left, which puts the light there. The outer one is 5
    // percent larger than the gem, so the darkest stop lies just past the edge and the rim does
    // not go fully dark.
    cairo_pattern_t *p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r * 1.05);
    Stop(p, 0.0, Lift(Hex(0xffe0a0), k));
    Stop(p, 0.35, Lift(Hex(0xe8902c), k));
    Stop(p, 0.8, Lift(Hex(0x8a3008), k));
    Stop(p, 1.0, Lift(Hex(0x3a1004), k));
    SourcePattern(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    Source(cr, Hex(0xfff8e8), 0.7);
    // The arc is a unit circle squeezed into an ellipse with half axes 0.28r and 0.16r. Cairo
    // transforms points as they are added and does not keep the path in the saved state, so the
    // ellipse survives the restore and can be filled after it.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_scale(cr, r * 0.28, r * 0.16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// Text

class Text {
public:
    Text(cairo_t *cr, const char *utf8, const char *family, double px, double spacing,
         PangoWeight weight)
        : layout_(pango_cairo_create_layout(cr)) {
        // Unhinted outlines: the pictures must not depend on the hinting settings of the
        // machine that generates them.
        cairo_font_options_t *fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), fo);
        cairo_font_options_destroy(fo);
        // The layout already existed when its context got new font options, so it has to be told
        // to drop anything worked out with the old ones.
        pango_layout_context_changed(layout_);

        PangoFontDescription *desc = pango_font_description_new();
        pango_font_description_set_family(desc, family);
        pango_font_description_set_weight(desc, weight);
        // An absolute size is in device units and not points, so the result does not depend on a
        // font resolution setting. 57 pixels become 57 * 1024 = 58368 Pango units.
        pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
        pango_layout_set_font_description(layout_, desc);
        pango_font_description_free(desc);

        if (spacing != 0) {
            PangoAttrList *attrs = pango_attr_list_new();
            // The list takes ownership of the attribute, and the layout takes its own reference to
            // the list, so the single unref below is all the cleanup needed. Spacing is given in
            // pixels; 1.5 becomes 1536 units.
            pango_attr_list_insert(attrs,
                                   pango_attr_letter_spacing_new(int(spacing * PANGO_SCALE)));
            pango_layout_set_attributes(layout_, attrs);
            pango_attr_list_unref(attrs);
        }
        pango_layout_set_text(layout_, utf8, -1);
        // Measured last because the ink box depends on the font options, size, spacing and text
        // set above. Nothing changes the layout afterwards, so the stored box stays valid for the
        // object's life.
        pango_layout_get_extents(layout_, &ink_, nullptr);
    }
    ~Text() { g_object_unref(layout_); }
    // The destructor gives up one reference to the layout, so a member-by-member copy would give
    // it up twice.
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    double InkWidth() const { return double(ink_.width) / PANGO_SCALE; }
    double InkHeight() const { return double(ink_.height) / PANGO_SCALE; }

    // Adds the glyph outlines to the current path with the ink box centred on (cx, cy).
    void PathCentered(cairo_t *cr, double cx, double cy) const {
        // The ink box does not start at the layout's origin, so its own offset counts too. With
        // ink x = 1024 and width = 20480 the centre lies (1024 + 10240) / 1024 = 11 pixels right
        // of the origin, which is therefore placed at cx - 11.
        const double x = cx - (ink_.x + ink_.width / 2.0) / PANGO_SCALE;
        const double y = cy - (ink_.y + ink_.height / 2.0) / PANGO_SCALE;
        // Pango lays the outlines out from the current point, taking it as the layout's top left
        // corner. The caller then fills or strokes the path, and must call this again for each
        // further pass because both operations consume it.
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout_);
    }

private:
    PangoLayout *layout_;
    // In Pango units, PANGO_SCALE to the pixel, and relative to the layout's origin.
    PangoRectangle ink_{};
};

// Pango substitutes another font without an error when a family is not installed, so both families
// must be present or the lettering changes while the tool still reports success.
constexpr const char *kTitleFamily = "Noto Serif CJK SC";
constexpr const char *kLabelFamily = "Noto Sans CJK SC";

// A gold title: soft amber halo, dark outline, metallic fill, thin light edge.
void GoldText(cairo_t *cr, const Text &t, double cx, double cy, double outline, double halo,
              double k = 1.0) {
    const double top = cy - t.InkHeight() / 2;
    const double bottom = cy + t.InkHeight() / 2;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The widest stroke goes first and the narrower ones pile up on it, so the glow thickens
    // towards the letters. With outline 3 and halo 1 the widths are 18, 15, 12 and 9, and where
    // all four overlap the cover is about 19 percent. A halo of 0 skips the loop.
    for (int i = 4; i >= 1 && halo > 0; --i) {
        Source(cr, Lift(Hex(0xd08a30), k), 0.05 * halo);
        cairo_set_line_width(cr, outline * 2 + i * 3.0 * halo);
        t.PathCentered(cr, cx, cy);
        cairo_stroke(cr);
    }
    // A stroke is centred on the letter edge, so twice the outline width leaves one outline
    // showing outside; the fill below covers much of the inner half. The slight shift down makes
    // the lower edge heavier, like a shadow. This colour is not lifted by k.
    Source(cr, Hex(0x0c0603), 0.95);
    cairo_set_line_width(cr, outline * 2);
    t.PathCentered(cr, cx, cy + outline * 0.4);
    cairo_stroke(cr);

    // The gradient spans exactly the height of the ink, so its light and dark bands fall at the
    // same relative height in large and small lettering.
    cairo_pattern_t *p = cairo_pattern_create_linear(0, top, 0, bottom);
    Stop(p, 0.00, Lift(Hex(0xfff2c6), k));
    Stop(p, 0.42, Lift(Hex(0xecbc62), k));
    Stop(p, 0.56, Lift(Hex(0xa8681e), k));
    Stop(p, 0.78, Lift(Hex(0xd49a42), k));
    Stop(p, 1.00, Lift(Hex(0xf6d894), k));
    SourcePattern(cr, p);
    t.PathCentered(cr, cx, cy);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// Pixels and PNG output

struct Pixels {
    // Rows are packed without padding, so pixel (x, y) starts at (y * w + x) * 4, in the order
    // red, green, blue, alpha. The writers below rely on this layout.
    int w = 0, h = 0;
    std::vector<uint8_t> rgba; // straight (not premultiplied) alpha
};

Pixels ReadSurface(cairo_surface_t *s) {
    // Finishes any drawing still pending before the memory is read directly. The surface must be
    // ARGB32, because the top byte of each word is taken as alpha below.
    cairo_surface_flush(s);
    Pixels px;
    px.w = cairo_image_surface_get_width(s);
    px.h = cairo_image_surface_get_height(s);
    px.rgba.resize(size_t(px.w) * px.h * 4);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    for (int y = 0; y < px.h; ++y) {
        // Cairo stores a pixel as one 32-bit word in the machine's byte order, so it is read as a
        // word and split by shifts. Rows are found through the stride, which may be wider than the
        // pixels need.
        const auto *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        for (int x = 0; x < px.w; ++x) {
            const uint32_t v = row[x];
            const unsigned a = v >> 24;
            uint8_t *out = &px.rgba[(size_t(y) * px.w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const unsigned pm = (v >> (16 - 8 * c)) & 255;
                // Undoes the premultiplication with rounding: for alpha 128 and a stored 64 it
                // computes (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would
                // divide by zero, so it gives black.
                out[c] = a == 0 ? 0 : uint8_t(std::min(255u, (pm * 255 + a / 2) / a));
            }
            out[3] = uint8_t(a);
        }
    }
    return px;
}

// The defaults describe an opaque RGB picture. channels is the number of bytes per pixel and must
// agree with colorType, since WritePng steps through the data by w * channels. palette and trns
// are written only when filled.
struct PngOut {
    int colorType = PNG_COLOR_TYPE_RGB;
    int channels = 3;
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
};

bool WritePng(const std::string &path, int w, int h, const std::vector<uint8_t> &data,
              const PngOut &fmt) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Any later libpng error jumps back to this test, so one branch cleans up after failed
    // creation and failed writing alike. Such a jump runs no destructors, so no object that owns
    // something may be created between here and the end of writing.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "%s: libpng failed\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, fmt.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fmt.palette.empty()) {
        png_set_PLTE(png, info, fmt.palette.data(), int(fmt.palette.size()));
    }
    if (!fmt.trns.empty()) {
        png_set_tRNS(png, info, fmt.trns.data(), int(fmt.trns.size()), nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        png_write_row(png, data.data() + size_t(y) * w * fmt.channels);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at this point, so a full disk can show up here first.
    // Returning the result of the close makes that count as a failure.
    return std::fclose(f) == 0;
}

bool WriteRgb(const std::string &path, const Pixels &px) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(px.w) * px.h * 3);
    for (size_t i = 0; i < px.rgba.size(); i += 4) {
        // The picture is written without alpha, so a pixel a drawing failed to cover would turn
        // into some solid colour unnoticed. The check runs before the file is opened, so a
        // rejected picture leaves an existing file as it was.
        if (px.rgba[i + 3] != 255) {
            std::fprintf(stderr, "%s: picture is not opaque\n", path.c_str());
            return false;
        }
        rgb.insert(rgb.end(), px.rgba.begin() + i, px.rgba.begin() + i + 3);
    }
    return WritePng(path, px.w, px.h, rgb, PngOut{});
}

bool WriteRgba(const std::string &path, const Pixels &px) {
    PngOut fmt;
    fmt.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    fmt.channels = 4;
    return WritePng(path, px.w, px.h, px.rgba, fmt);
}

// ---------------------------------------------------------------------------------------------
// Palette reduction for the launcher background: median cut over the colour histogram,
// refined with a few k-means passes, then serpentine Floyd-Steinberg dithering.

using Colour = std::array<double, 3>;
// Weights for red, green and blue, in that order. Distance and MakeBox share them, so splitting
// boxes and matching pixels judge error alike. A difference of 10 costs 400 in green and 200 in
// blue.
constexpr double kChannelWeight[3] = {3.0, 4.0, 2.0};

// Stays squared, which is enough because the results are only compared with one another.
double Distance(const Colour &a, const Colour &b) {
    double d = 0;
    for (int c = 0; c < 3; ++c) {
        d += kChannelWeight[c] * (a[c] - b[c]) * (a[c] - b[c]);
    }
    return d;
}

int Nearest(const std::vector<Colour> &pal, const Colour &c) {
    // The strict comparison below gives a tie to the lower index, so results are repeatable and
    // the fixed colours at the front win ties. The palette must not be empty, as the result is
    // used as an index.
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t i = 0; i < pal.size(); ++i) {
        const double d = Distance(pal[i], c);
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

// One distinct colour and the number of pixels that have it. Chan(0), Chan(1) and Chan(2) pick
// red, green and blue from the packed 0xRRGGBB value.
struct HistEntry {
    uint32_t rgb;
    uint32_t count;
    int Chan(int c) const { return int((rgb >> (16 - 8 * c)) & 255); }
};

// A half-open range of the histogram together with its weighted squared error, the channel that
// contributes most to that error, and its mean colour. Boxes refer to entries by position, so
// entries may be reordered only within one box.
struct Box {
    size_t begin, end;
    double sse;
    int axis;
    Colour mean;
};

Box MakeBox(const std::vector<HistEntry> &hist, size_t begin, size_t end) {
    Box b{begin, end, 0, 0, {}};
    double n = 0;
    double sum[3] = {}, sq[3] = {};
    for (size_t i = begin; i < end; ++i) {
        n += hist[i].count;
        for (int c = 0; c < 3; ++c) {
            const double v = hist[i].Chan(c);
            sum[c] += v * hist[i].count;
            sq[c] += v * v * hist[i].count;
        }
    }
    double best = -1;
    for (int c = 0; c < 3; ++c) {
        b.mean[c] = sum[c] / n;
        // Gets the squared error around the mean from running sums, without a second pass. Values
        // 10 and 20, once each, give 500 - 30 * 30 / 2 = 50, which is 5 squared twice. The range
        // must hold at least one entry, because n is the divisor.
        const double e = kChannelWeight[c] * (sq[c] - sum[c] * sum[c] / n);
        b.sse += e;
        if (e > best) {
            best = e;
            b.axis = c;
        }
    }
    // A single colour has no error, but rounding in the subtraction may leave a trace. Forcing 0
    // keeps BuildPalette from choosing a box that it cannot divide.
    if (end - begin < 2) {
        b.sse = 0;
    }
    return b;
}

// Builds a palette of at most `size` colours; `fixed` colours come first and are kept exactly.
std::vector<Colour> BuildPalette(std::vector<HistEntry> hist, const std::vector<Colour> &fixed,
                                 size_t size) {
    // One box starts out holding the whole histogram, and each round splits the box with the
    // largest error. The histogram was taken by value because the splits reorder it.
    std::vector<Box> boxes{MakeBox(hist, 0, hist.size())};
    while (boxes.size() + fixed.size() < size) {
        auto it = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box &a, const Box &b) { return a.sse < b.sse; });
        // When even the worst box has no error, each box holds a single colour. The palette then
        // ends up smaller than asked for, and the result is exact.
        if (it->sse <= 0) {
            break;
        }
        // Copied because the entry in the vector is overwritten before its old end is used for the
        // second half.
        const Box box = *it;
        // Ties are broken by the whole colour. The histogram holds each colour once, so the order
        // is fully determined and the same picture gives the same palette whichever way std::sort
        // treats equal elements.
        std::sort(hist.begin() + long(box.begin), hist.begin() + long(box.end),
                  [axis = box.axis](const HistEntry &a, const HistEntry &b) {
                      return a.Chan(axis) != b.Chan(axis) ? a.Chan(axis) < b.Chan(axis)
                                                          : a.rgb < b.rgb;
                  });
        double total = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            total += hist[i].count;
        }
        double run = 0;
        size_t cut = box.begin + 1;
        // Looks for the first point where half of the pixels lie on the left. Stopping one short
        // of the end leaves the right side at least one entry: counts 1, 1, 1, 9 do not reach 6 in
        // time, so the cut falls before the last. Counts 5, 1, 1, 1 cut after the first.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            run += hist[i].count;
            cut = i + 1;
            if (run >= total / 2) {
                break;
            }
        }
        *it = MakeBox(hist, box.begin, cut);
        // Has to follow the assignment through the iterator, since growing the vector may move its
        // elements and leave the iterator dangling.
        boxes.push_back(MakeBox(hist, cut, box.end));
    }

    // The fixed colours keep their positions at the front, so fixed colour i is palette entry i.
    // WritePaletted depends on that when it stores f + 1.
    std::vector<Colour> pal = fixed;
    for (const Box &b : boxes) {
        pal.push_back(b.mean);
    }

    // k-means refinement; the fixed colours stay where they are.
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<Colour> sum(pal.size(), Colour{0, 0, 0});
        std::vector<double> n(pal.size(), 0);
        for (const HistEntry &e : hist) {
            const Colour c{double(e.Chan(0)), double(e.Chan(1)), double(e.Chan(2))};
            const int i = Nearest(pal, c);
            for (int k = 0; k < 3; ++k) {
                sum[i][k] += c[k] * e.count;
            }
            n[i] += e.count;
        }
        // Fixed entries took part in the matching above, so colours close to them no longer pull
        // on the others, but only the entries after them move. An entry that attracted no colour
        // keeps its place, which also avoids dividing by zero.
        for (size_t i = fixed.size(); i < pal.size(); ++i) {
            if (n[i] > 0) {
                for (int k = 0; k < 3; ++k) {
                    pal[i][k] = sum[i][k] / n[i];
                }
            }
        }
    }
    // The file stores whole bytes. Rounding here means the dithering measures its error against
    // the colours that are really written.
    for (Colour &c : pal) {
        for (double &v : c) {
            v = std::round(std::clamp(v, 0.0, 255.0));
        }
    }
    return pal;
}

// Writes `px` as an 8-bit palette PNG. Index 0 is the single fully transparent entry and is used
// for every pixel whose alpha is below one half; all other entries are opaque. Pixels whose
// colour is exactly one of `fixed` keep that colour undithered, so flat areas that other
// pictures are placed on stay flat.
bool WritePaletted(const std::string &path, const Pixels &px, const std::vector<Colour> &fixed,
                   Rgb transparentColour) {
    const size_t n = size_t(px.w) * px.h;
    std::vector<bool> opaque(n);
    std::vector<uint32_t> packed;
    packed.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = &px.rgba[i * 4];
        // The alpha cut-off decides both which pixels feed the histogram and which keep index 0.
        // Soft edges therefore become hard ones, because the palette has no half-transparent
        // entries.
        opaque[i] = p[3] >= 128;
        if (opaque[i]) {
            packed.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    // Sorting brings equal colours together, so one pass can count them by comparing with the last
    // entry. It also makes the histogram's order independent of where pixels lie in the picture.
    std::sort(packed.begin(), packed.end());
    std::vector<HistEntry> hist;
    for (uint32_t v : packed) {
        if (hist.empty() || hist.back().rgb != v) {
            hist.push_back({v, 0});
        }
        ++hist.back().count;
    }
    // A palette PNG holds at most 256 entries and index 0 is reserved, which leaves 255. This is
    // also why every palette position is stored with 1 added.
    const std::vector<Colour> pal = BuildPalette(hist, fixed, 255);

    auto isFixed = [&](const uint8_t *p) -> int {
        for (size_t i = 0; i < fixed.size(); ++i) {
            if (fixed[i][0] == p[0] && fixed[i][1] == p[1] && fixed[i][2] == p[2]) {
                return int(i);
            }
        }
        return -1;
    };

    // Only 85 percent of each error is passed on and the rest is dropped, which damps the dither
    // pattern at the cost of a slightly less exact average colour.
    constexpr double kStrength = 0.85;
    std::vector<uint8_t> index(n, 0);
    std::vector<Colour> err(n, Colour{0, 0, 0});
    for (int y = 0; y < px.h; ++y) {
        // Rows alternate in direction, and dir mirrors the spreading weights to match. With one
        // fixed direction the errors would drift the same way on every row and tend to form
        // slanted patterns.
        const bool ltr = (y % 2) == 0;
        const int dir = ltr ? 1 : -1;
        for (int step = 0; step < px.w; ++step) {
            const int x = ltr ? step : px.w - 1 - step;
            const size_t i = size_t(y) * px.w + x;
            if (!opaque[i]) {
                continue;
            }
            const uint8_t *p = &px.rgba[i * 4];
            // Error that reached this pixel is dropped and none is passed on, so dithering in the
            // surroundings leaves no speckles in a flat fixed-colour area.
            if (const int f = isFixed(p); f >= 0) {
                index[i] = uint8_t(f + 1);
                continue;
            }
            Colour want;
            for (int c = 0; c < 3; ++c) {
                want[c] = std::clamp(p[c] + err[i][c], 0.0, 255.0);
            }
            const int k = Nearest(pal, want);
            index[i] = uint8_t(k + 1);
            Colour e;
            for (int c = 0; c < 3; ++c) {
                // With 100 wanted and a palette value of 90, the error passed on is 10 * 0.85 =
                // 8.5, of which the next pixel in the row gets 7/16, about 3.7.
                e[c] = (want[c] - pal[k][c]) * kStrength;
            }
            auto spread = [&](int dx, int dy, double wgt) {
                const int nx = x + dx, ny = y + dy;
                // The row above needs no check because dy is 0 or 1. Shares that would land
                // outside the picture, or on a transparent pixel just below, are dropped and not
                // handed to another neighbour.
                if (nx < 0 || nx >= px.w || ny >= px.h) {
                    return;
                }
                const size_t j = size_t(ny) * px.w + nx;
                if (!opaque[j]) {
                    return;
                }
                for (int c = 0; c < 3; ++c) {
                    err[j][c] += e[c] * wgt;
                }
            };
            spread(dir, 0, 7.0 / 16);
            spread(-dir, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(dir, 1, 1.0 / 16);
        }
    }

    PngOut fmt;
    fmt.colorType = PNG_COLOR_TYPE_PALETTE;
    fmt.channels = 1;
    // Entry 0 still needs a colour even though its alpha hides it; a viewer that ignores
    // transparency would show it.
    fmt.palette.push_back({png_byte(std::lround(transparentColour.r * 255)),
                           png_byte(std::lround(transparentColour.g * 255)),
                           png_byte(std::lround(transparentColour.b * 255))});
    for (const Colour &c : pal) {
        fmt.palette.push_back({png_byte(c[0]), png_byte(c[1]), png_byte(c[2])});
    }
    // One alpha value is enough: it belongs to entry 0, and PNG treats the palette entries after
    // the end of this list as opaque.
    fmt.trns = {0};
    std::printf("  %s: %zu colours in, %zu opaque palette entries\n", path.c_str(), hist.size(),
                pal.size());
    return WritePng(path, px.w, px.h, index, fmt);
}

// ---------------------------------------------------------------------------------------------
// Deterministic value noise for the background texture

double Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so the same inputs give the same value on each
    // machine and for negative coordinates too. The low 24 bits are scaled to 0 to 1, both ends
    // included.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xffffff) / double(0xffffff);
}

double ValueNoise(double x, double y, uint32_t seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // Smooths the position within a cell so that the slope is zero at the cell borders, which
    // hides the grid. A fraction of 0.25 becomes 0.0625 * 2.5, about 0.156. The four corner values
    // are then blended first in x and then in y.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Fbm(double x, double y, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < 4; ++o) {
        sum += amp * ValueNoise(x, y, seed + uint32_t(o) * 101);
        norm += amp;
        // Each layer is finer and half as strong as the one before. A factor of exactly 2 would
        // put the grid points of one layer on those of the next; 2.03 keeps them apart.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so dividing by them brings the sum
    // back to the full 0 to 1 range.
    return sum / norm;
}

// ---------------------------------------------------------------------------------------------
// Launcher background
//
// Drawn in the coordinates of the launcher window (1134 x 691) and squeezed to the stored
// width; the window stretches it back. Everything the window places on top of it (buttons,
// browser panel, close button, version text, address box) lies on opaque, dark areas.

constexpr int kBgWidth = 1115;
constexpr int kBgHeight = 691;
// A double, so that kBgWidth / kWinWidth is a real division, about 0.983. With two integers it
// would be 0 and the whole drawing would collapse.
constexpr double kWinWidth = 1134;

constexpr double kFrameL = 12, kFrameR = 1122, kFrameT = 30, kFrameB = 664;
constexpr double kNotch = 26;
constexpr double kCentreX = 707.5; // middle of the gap between the two button pairs

constexpr Rgb kInk = Hex(0x0e0905);
// This colour and kSocketColour are handed to WritePaletted as fixed colours, so both survive
// palette reduction exactly.
constexpr Rgb kPanelColour = Hex(0x070403);
constexpr Rgb kSocketColour = Hex(0x140c07); // behind the close button; close_*.png match it

// Builds the outline clockwise from the top left notch. BackgroundArt clips to it and FrameBand
// strokes it, so a change of shape here moves the picture's edge and all frame bands together.
void FramePath(cairo_t *cr) {
    const double cx = kCentreX, shoulder = kFrameT - 12;
    cairo_new_path(cr);
    cairo_move_to(cr, kFrameL + kNotch, kFrameT);
    // Crest: a dome on raised shoulders above the middle of the button row.
    cairo_line_to(cr, cx - 118, kFrameT);
    cairo_curve_to(cr, cx - 96, kFrameT, cx - 92, shoulder, cx - 70, shoulder);
    const double domeR = 38, domeCy = 40;
    // Finds where the dome's circle crosses the shoulder line. The shoulder is at 18 and the
    // centre at 40, so dy = -22 and dx = sqrt(1444 - 484), about 31. The arc between these points
    // passes over the top at y = 2, still inside the picture.
    const double dy = shoulder - domeCy, dx = std::sqrt(domeR * domeR - dy * dy);
    cairo_line_to(cr, cx - dx, shoulder);
    cairo_arc(cr, cx, domeCy, domeR, std::atan2(dy, -dx), std::atan2(dy, dx));
    cairo_line_to(cr, cx + 70, shoulder);
    cairo_curve_to(cr, cx + 92, shoulder, cx + 96, kFrameT, cx + 118, kFrameT);
    cairo_line_to(cr, kFrameR - kNotch, kFrameT);
    // The arc is centred on the frame's corner and runs backwards, from (1096, 30) to (1122, 56),
    // so the corner is bitten out and not rounded off. The other three corners work the same way.
    cairo_arc_negative(cr, kFrameR, kFrameT, kNotch, M_PI, M_PI / 2);
    cairo_line_to(cr, kFrameR, kFrameB - kNotch);
    cairo_arc_negative(cr, kFrameR, kFrameB, kNotch, -M_PI / 2, -M_PI);
    // A shallow tab under the crest.
    const double tab = kFrameB + 18;
    cairo_line_to(cr, cx + 96, kFrameB);
    cairo_curve_to(cr, cx + 66, kFrameB, cx + 56, tab, cx + 26, tab);
    cairo_line_to(cr, cx - 26, tab);
    cairo_curve_to(cr, cx - 56, tab, cx - 66, kFrameB, cx - 96, kFrameB);
    cairo_line_to(cr, kFrameL + kNotch, kFrameB);
    cairo_arc_negative(cr, kFrameL, kFrameB, kNotch, 0, -M_PI / 2);
    cairo_line_to(cr, kFrameL, kFrameT + kNotch);
    cairo_arc_negative(cr, kFrameL, kFrameT, kNotch, M_PI / 2, 0);
    cairo_close_path(cr);
}

// Paints the band between insets d0 and d1 from the frame outline (the caller clips to the
// frame), which follows the notches and the crest like a true offset curve.
void FrameBand(cairo_t *cr, double d0, double d1, cairo_pattern_t *pattern) {
    // The band is built in a group of its own, so the CLEAR stroke below can erase part of it
    // without making a hole in the picture underneath. Closing the group also brings back the
    // earlier line width and join.
    cairo_push_group(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source(cr, pattern);
    cairo_set_line_width(cr, 2 * d1);
    FramePath(cr);
    cairo_stroke(cr);
    // A stroke of width 2 * d1 reaches d1 inwards, and its outer half is cut off by the clip.
    // Erasing 2 * d0 then removes the part nearest the edge: d0 = 4.5 and d1 = 9.5 mean strokes of
    // 19 and 9, leaving a band 5 wide.
    if (d0 > 0) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, 2 * d0);
        FramePath(cr);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Ends the caller's ownership, so each call needs a fresh pattern, even when two bands look
    // the same.
    cairo_pattern_destroy(pattern);
}

cairo_pattern_t *Solid(Rgb c, double alpha = 1.0) {
    return cairo_pattern_create_rgba(c.r, c.g, c.b, alpha);
}

void Texture(cairo_t *cr) {
    // Mottled dark leather, generated in device pixels.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBgWidth, kBgHeight);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char *data = cairo_image_surface_get_data(s);
    const Rgb lo = Hex(0x090603), hi = Hex(0x2a1a0d);
    for (int y = 0; y < kBgHeight; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
        for (int x = 0; x < kBgWidth; ++x) {
            const double broad = Fbm(x / 150.0, y / 150.0, 7);
            const double fine = Fbm(x / 9.0, y / 7.0, 19);
            // Broad patches set the tone and the fine layer varies it by up to 0.07 either way.
            // With broad = 0.5 and fine = 0.5 the result is 0.08 + 0.55 * 0.33, about 0.26, so the
            // surface stays nearer the dark colour.
            double t = 0.08 + 0.55 * std::pow(broad, 1.6) + 0.14 * (fine - 0.5);
            t = std::clamp(t, 0.0, 1.0);
            const Rgb c = Mix(lo, hi, t);
            row[x] = uint32_t(std::lround(c.r * 255)) << 16 |
                     uint32_t(std::lround(c.g * 255)) << 8 | uint32_t(std::lround(c.b * 255));
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    // The texture was made at the stored size. Dropping the horizontal squeeze maps it pixel for
    // pixel, where otherwise it would be resampled and leave a strip on the right unpainted. The
    // clip is unaffected by this change.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void Glow(cairo_t *cr, double cx, double cy, double r, Rgb c, double alpha) {
    // Alpha falls to 0 at radius r and stays 0 beyond, so painting the whole clip area changes
    // only the circle. Callers with a border to protect set a clip first.
    cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    Stop(p, 0, c, alpha);
    Stop(p, 0.5, c, alpha * 0.4);
    Stop(p, 1, c, 0);
    SourcePattern(cr, p);
    cairo_paint(cr);
}

void Flourish(cairo_t *cr, double x0, double x1, double y, double k = 1.0) {
    const double cx = (x0 + x1) / 2;
    // The shape is a thin lens, pointed at both ends and 3.6 units thick in the middle. The
    // control points lie 40 and 20 units from the centre whatever the length, so it suits long
    // lines. The gold source stays set for the end dots.
    SourcePattern(cr, Gold(x0, y - 2, x1, y + 2, k));
    cairo_move_to(cr, x0, y);
    cairo_curve_to(cr, cx - 40, y - 1.6, cx - 20, y - 1.8, cx, y - 1.8);
    cairo_curve_to(cr, cx + 20, y - 1.8, cx + 40, y - 1.6, x1, y);
    cairo_curve_to(cr, cx + 40, y + 1.6, cx + 20, y + 1.8, cx, y + 1.8);
    cairo_curve_to(cr, cx - 20, y + 1.8, cx - 40, y + 1.6, x0, y);
    cairo_fill(cr);
    for (double x : {x0, x1}) {
        cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void Title(cairo_t *cr) {
    const double cx = 200, cy = 108;
    Glow(cr, cx, cy, 170, Hex(0xb06a20), 0.16);
    Text t(cr, "Tarvessa", kTitleFamily, 57, 1.5, PANGO_WEIGHT_BOLD);
    GoldText(cr, t, cx, cy, 3.0, 1.0);
    Flourish(cr, 78, 322, 160);
    DiamondGem(cr, cx, 160, 7, 9);
    // Small scrolls at the tips of the flourish.
    SourcePattern(cr, Gold(60, 150, 340, 170));
    cairo_set_line_width(cr, 1.6);
    for (int side : {-1, 1}) {
        // The offset of 122 lands on 78 and 322, the ends of the flourish above, so the two have
        // to be changed together. Multiplying each x offset by side mirrors one scroll into both.
        const double x = cx + side * 122;
        cairo_move_to(cr, x, 160);
        cairo_curve_to(cr, x + side * 10, 160, x + side * 14, 152, x + side * 8, 150);
        cairo_curve_to(cr, x + side * 3, 149, x + side * 1, 154, x + side * 5, 155);
        cairo_stroke(cr);
    }
}

void Sword(cairo_t *cr, double cx) {
    // Blade, point down, behind the medallion.
    const double top = 244, shoulder = 520, tip = 556, half = 11;
    // Medallion is painted afterwards and covers y from 250 to 514, so of the blade little more
    // than the last 42 units before the tip show. The two halves meet on the centre line, light on
    // the left and dark on the right, which gives the blade its ridge.
    Source(cr, Hex(0x0a0603));
    cairo_move_to(cr, cx - half - 2, top);
    cairo_line_to(cr, cx + half + 2, top);
    cairo_line_to(cr, cx + half + 2, shoulder);
    cairo_line_to(cr, cx, tip + 3);
    cairo_line_to(cr, cx - half - 2, shoulder);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_t *left = cairo_pattern_create_linear(cx - half, 0, cx, 0);
    Stop(left, 0, Hex(0x7c6a4e));
    Stop(left, 1, Hex(0xd8cbae));
    SourcePattern(cr, left);
    cairo_move_to(cr, cx - half, top);
    cairo_line_to(cr, cx, top);
    cairo_line_to(cr, cx, tip);
    cairo_line_to(cr, cx - half, shoulder);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_t *right = cairo_pattern_create_linear(cx, 0, cx + half, 0);
    Stop(right, 0, Hex(0x6a5a40));
    Stop(right, 1, Hex(0x2e2416));
    SourcePattern(cr, right);
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + half, top);
    cairo_line_to(cr, cx + half, shoulder);
    cairo_line_to(cr, cx, tip);
    cairo_close_path(cr);
    cairo_fill(cr);

    // Grip with gold wire.
    Source(cr, Hex(0x0a0603));
    cairo_rectangle(cr, cx - 8, 203, 16, 32);
    cairo_fill(cr);
    Source(cr, Hex(0x3c2210));
    cairo_rectangle(cr, cx - 6, 204, 12, 30);
    cairo_fill(cr);
    SourcePattern(cr, Gold(cx - 6, 0, cx + 6, 0));
    cairo_set_line_width(cr, 1.4);
    // The slanted lines, six of them from y = 207 to 229.5, gather in one path and are stroked
    // together after the loop.
    for (double y = 207; y < 233; y += 4.5) {
        cairo_move_to(cr, cx - 6, y + 1.5);
        cairo_line_to(cr, cx + 6, y - 1.5);
    }
    cairo_stroke(cr);

    // Cross-guard with curled ends.
    auto guard = [&](double grow) {
        cairo_move_to(cr, cx - 52, 238 - 4 - grow);
        cairo_curve_to(cr, cx - 20, 232 - grow, cx + 20, 232 - grow, cx + 52, 234 - grow);
        cairo_line_to(cr, cx + 52, 242 + grow);
        cairo_curve_to(cr, cx + 20, 248 + grow, cx - 20, 248 + grow, cx - 52, 242 + grow);
        cairo_close_path(cr);
    };
    // The outline is the same guard shape grown by 2 and filled dark, with the gold one placed on
    // top, so the two stay in step when the shape changes.
    Source(cr, Hex(0x0a0603));
    guard(2);
    cairo_fill(cr);
    SourcePattern(cr, Gold(0, 230, 0, 250));
    guard(0);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        Source(cr, Hex(0x0a0603));
        cairo_arc(cr, cx + side * 56, 238, 8, 0, 2 * M_PI);
        cairo_fill(cr);
        SourcePattern(cr, Gold(cx + side * 56 - 6, 232, cx + side * 56 + 6, 244));
        cairo_arc(cr, cx + side * 56, 238, 6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    RoundGem(cr, cx, 240, 4);

    // Pommel.
    RoundGem(cr, cx, 197, 6);
}

void Medallion(cairo_t *cr, double cx, double cy) {
    const double r = 132;
    Source(cr, Hex(0x050302), 0.7);
    cairo_arc(cr, cx, cy + 3, r + 5, 0, 2 * M_PI);
    cairo_fill(cr);

    cairo_pattern_t *face = cairo_pattern_create_radial(cx, cy - 30, 10, cx, cy, r);
    Stop(face, 0, Hex(0x3a2410));
    Stop(face, 0.6, Hex(0x1e1209));
    Stop(face, 1, Hex(0x100a05));
    SourcePattern(cr, face);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);

    // Outer rim and the graduated ring inside it.
    cairo_set_line_width(cr, 5);
    SourcePattern(cr, Gold(cx - r, cy - r, cx + r, cy + r));
    // A 5 wide stroke centred 2.5 inside the radius fills exactly the space from r - 5 to r, so
    // the rim does not grow past the face.
    cairo_arc(cr, cx, cy, r - 2.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    Source(cr, Hex(0x9a6a2c));
    cairo_arc(cr, cx, cy, r - 10, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 26, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * M_PI / 72;
        // The marks are 5 degrees apart and every third one is longer and brighter, which puts a
        // major mark at each 15 degrees.
        const bool major = i % 3 == 0;
        const double r0 = r - (major ? 25 : 20), r1 = r - 11;
        cairo_set_line_width(cr, major ? 1.8 : 1.0);
        Source(cr, major ? Hex(0xd9a850) : Hex(0x8a5e28));
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8;
        // Midway between the two thin rings at r - 10 and r - 26. The starting angle of 22.5
        // degrees places the eight gems between the points of the star, which lie on multiples of
        // 45.
        const double rr = r - 18;
        Source(cr, Hex(0x100a05));
        cairo_arc(cr, cx + rr * std::cos(a), cy + rr * std::sin(a), 5.5, 0, 2 * M_PI);
        cairo_fill(cr);
        RoundGem(cr, cx + rr * std::cos(a), cy + rr * std::sin(a), 2.2);
    }

    // Faint inner circle of dots.
    Source(cr, Hex(0xc08a3c), 0.55);
    for (int i = 0; i < 48; ++i) {
        const double a = i * 2 * M_PI / 48;
        cairo_arc(cr, cx + 82 * std::cos(a), cy + 82 * std::sin(a), 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // Compass star: four long points and four short ones, each split into a lit half and a
    // shaded half.
    auto star = [&](double tipR, double valleyR, double offset, Rgb lit, Rgb shade) {
        for (int i = 0; i < 4; ++i) {
            const double a = offset + i * M_PI / 2;
            const double tx = cx + tipR * std::cos(a), ty = cy + tipR * std::sin(a);
            for (int side : {-1, 1}) {
                // Each point is two triangles from the centre to the tip and to a valley 45
                // degrees to either side. Neighbouring points share their valleys, so the star
                // closes without gaps.
                const double va = a + side * M_PI / 4;
                Source(cr, side < 0 ? lit : shade);
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, tx, ty);
                cairo_line_to(cr, cx + valleyR * std::cos(va), cy + valleyR * std::sin(va));
                cairo_close_path(cr);
                // Keeps the path so that the dark outline can follow exactly the same triangle; a
                // plain fill would leave nothing to stroke.
                cairo_fill_preserve(cr);
                Source(cr, Hex(0x0a0603), 0.8);
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
            }
        }
    };
    // The short points go first so that the long ones, drawn over them, look as if they lie on
    // top.
    star(70, 18, -M_PI / 4, Hex(0xb4823a), Hex(0x5a3814));
    star(104, 24, -M_PI / 2, Hex(0xf0cc7c), Hex(0x9a6422));

    RoundGem(cr, cx, cy, 14);
}

void PanelFrame(cairo_t *cr) {
    const double x = 370, y = 195, w = 675, h = 360;
    // Dark bevel around the browser panel, then a double gold line.
    Source(cr, Hex(0x050302), 0.8);
    cairo_rectangle(cr, x - 12, y - 12, w + 24, h + 24);
    cairo_fill(cr);
    SourcePattern(cr, Gold(x, y - 10, x + w, y + h + 10));
    cairo_set_line_width(cr, 3);
    // At 6.5 out with a width of 3 the line covers 5 to 8 units outside the panel, and the thin
    // one below covers 10 to 11. Both stay within the 12 units of dark bevel, with dark gaps
    // between them.
    cairo_rectangle(cr, x - 6.5, y - 6.5, w + 13, h + 13);
    cairo_stroke(cr);
    Source(cr, Hex(0x7a5224));
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x - 10.5, y - 10.5, w + 21, h + 21);
    cairo_stroke(cr);
    Source(cr, kPanelColour);
    cairo_rectangle(cr, x - 4, y - 4, w + 8, h + 8);
    cairo_fill(cr);
    // Corner pieces.
    const double cxs[2] = {x - 6.5, x + w + 6.5}, cys[2] = {y - 6.5, y + h + 6.5};
    for (double px : cxs) {
        for (double py : cys) {
            Source(cr, Hex(0x0a0603));
            Diamond(cr, px, py, 10, 10);
            cairo_fill(cr);
            SourcePattern(cr, Gold(px - 8, py - 8, px + 8, py + 8));
            Diamond(cr, px, py, 8, 8);
            cairo_fill(cr);
            Source(cr, Hex(0x2a1808));
            Diamond(cr, px, py, 3, 3);
            cairo_fill(cr);
        }
    }
    // Keep the panel itself perfectly flat: the browser covers it, and a flat colour stays
    // flat through palette reduction.
    Source(cr, kPanelColour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void ButtonRow(cairo_t *cr) {
    // A recessed rail behind the four portal buttons with an ornament between the pairs.
    const double y = 104, h = 60;
    Source(cr, Hex(0x050302), 0.55);
    cairo_rectangle(cr, 360, y - 8, 694, h + 16);
    cairo_fill(cr);
    SourcePattern(cr, Gold(360, 0, 1054, 0));
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 356, y - 8.25);
    cairo_line_to(cr, 1040, y - 8.25);
    cairo_stroke(cr);
    DiamondGem(cr, 356, y - 8.25, 3, 3);
    // Centre ornament.
    const double cx = kCentreX, cy = y + h / 2;
    Glow(cr, cx, cy, 70, Hex(0xc07020), 0.25);
    // Set after Glow because that call replaces the current source. Inside the loop only widths
    // and paths change, so lines, leaves and dots all share this one gradient.
    SourcePattern(cr, Gold(cx - 70, cy - 10, cx + 70, cy + 10));
    for (int side : {-1, 1}) {
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, cx + side * 26, cy);
        cairo_line_to(cr, cx + side * 68, cy);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.3);
        for (int v : {-1, 1}) {
            // A leaf that curls back on itself.
            cairo_move_to(cr, cx + side * 24, cy);
            // side mirrors the leaf left and right and v mirrors it up and down, so one set of
            // curves gives all four leaves.
            cairo_curve_to(cr, cx + side * 34, cy + v * 2, cx + side * 38, cy + v * 13,
                           cx + side * 50, cy + v * 12);
            cairo_curve_to(cr, cx + side * 58, cy + v * 11, cx + side * 57, cy + v * 3,
                           cx + side * 51, cy + v * 5);
            cairo_curve_to(cr, cx + side * 48, cy + v * 6, cx + side * 49, cy + v * 9,
                           cx + side * 52, cy + v * 8.5);
            cairo_stroke(cr);
        }
        cairo_arc(cr, cx + side * 70, cy, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    DiamondGem(cr, cx, cy, 16, 22);
}

void CloseSocket(cairo_t *cr) {
    const double cx = 1068, cy = 78;
    Source(cr, Hex(0x050302), 0.9);
    cairo_arc(cr, cx, cy, 33, 0, 2 * M_PI);
    cairo_fill(cr);
    SourcePattern(cr, Gold(cx - 30, cy - 30, cx + 30, cy + 30));
    cairo_arc(cr, cx, cy, 31, 0, 2 * M_PI);
    cairo_fill(cr);
    Source(cr, Hex(0x050302));
    cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
    cairo_fill(cr);
    Source(cr, kSocketColour);
    // A close picture is 36 units square, so its corners lie about 25.5 from its middle. Centred
    // here, they stay within this flat disc of radius 27 and the square edge does not show.
    cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
    cairo_fill(cr);
}

void BottomRail(cairo_t *cr) {
    const double y = 576;
    Source(cr, Hex(0x050302), 0.45);
    cairo_rectangle(cr, 28, y, 1078, 46);
    cairo_fill(cr);
    Flourish(cr, 40, 1094, y);
}

void BackgroundArt(cairo_t *cr) {
    // From here on drawing uses window coordinates. The scale must come before the clip path, and
    // the clip before any painting: what lies outside the frame stays untouched and transparent,
    // and WritePaletted turns it into index 0.
    cairo_scale(cr, kBgWidth / kWinWidth, 1.0);
    FramePath(cr);
    cairo_clip(cr);

    Texture(cr);
    Glow(cr, 195, 380, 260, Hex(0xa85a18), 0.22);
    Glow(cr, kCentreX, 60, 320, Hex(0x8a4a14), 0.10);
    // Vignette towards the frame.
    {
        cairo_pattern_t *v = cairo_pattern_create_radial(600, 360, 200, 600, 360, 720);
        Stop(v, 0, Hex(0), 0);
        Stop(v, 1, Hex(0), 0.55);
        SourcePattern(cr, v);
        cairo_paint(cr);
    }
    // Soft shadow cast inwards by the frame.
    for (int i = 0; i < 8; ++i) {
        // Eight overlapping bands build a fade. Just inside the 16 unit frame seven of them
        // overlap, about 35 percent black; between 40 and 44 units from the edge only the last one
        // is left, at 6 percent.
        FrameBand(cr, 0, 16 + 4 * i, Solid(Hex(0), 0.06));
    }

    Title(cr);
    Sword(cr, 195);
    Medallion(cr, 195, 382);
    ButtonRow(cr);
    PanelFrame(cr);
    BottomRail(cr);

    // The frame itself: dark edge, bronze, polished gold, a dark groove and a thin bronze lip.
    FrameBand(cr, 0, 16, Solid(Hex(0x1a1008)));
    FrameBand(cr, 11, 13, Solid(Hex(0x8a5e28)));
    // This gradient ends at (260, 300), so the bands show near the top left corner and the rest of
    // the frame gets the last colour. The sheen below then varies those plain stretches.
    FrameBand(cr, 4.5, 9.5, Gold(0, 0, 260, 300));
    {
        // Re-light the gold band with a broad sheen so long edges are not uniform.
        cairo_pattern_t *sheen = cairo_pattern_create_linear(0, 0, kWinWidth, kBgHeight);
        Stop(sheen, 0.0, Hex(0xfff0c0), 0.25);
        Stop(sheen, 0.3, Hex(0xfff0c0), 0.0);
        Stop(sheen, 0.55, Hex(0xfff0c0), 0.18);
        Stop(sheen, 0.8, Hex(0xfff0c0), 0.0);
        Stop(sheen, 1.0, Hex(0xfff0c0), 0.15);
        FrameBand(cr, 4.5, 9.5, sheen);
    }
    FrameBand(cr, 2, 4.5, Solid(Hex(0x5a3a18)));
    FrameBand(cr, 0, 2, Solid(Hex(0x040201)));

    // Studs on the side mid-points and the crest gem.
    for (double x : {kFrameL + 7.0, kFrameR - 7.0}) {
        // 7 units in from the edge is the middle of the gold band, which runs from 4.5 to 9.5. A
        // change to the band's insets has to move the studs as well.
        RoundGem(cr, x, 347, 4);
    }
    RoundGem(cr, kCentreX, 30, 10);
    CloseSocket(cr);
}

bool MakeBackground(const std::string &dir) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBgWidth, kBgHeight);
    cairo_t *cr = cairo_create(s);
    BackgroundArt(cr);
    cairo_destroy(cr);
    const Pixels px = ReadSurface(s);
    cairo_surface_destroy(s);
    auto fixed = [](Rgb c) {
        // WritePaletted compares these with pixel bytes for exact equality. Dividing by 255 and
        // multiplying back can miss a whole number by a hair, so the product is rounded.
        return Colour{std::round(c.r * 255), std::round(c.g * 255), std::round(c.b * 255)};
    };
    return WritePaletted(dir + "/launcher_background.png", px,
                         {fixed(kPanelColour), fixed(kSocketColour)}, kInk);
}

// ---------------------------------------------------------------------------------------------
// Launcher buttons

template <typename Draw> bool Render(const std::string &path, int w, int h, bool rgba, Draw draw) {
    // A new surface starts fully transparent. With rgba false the drawing must therefore cover
    // each pixel with opaque paint, or WriteRgb refuses the picture and the result is false.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t *cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    const Pixels px = ReadSurface(s);
    cairo_surface_destroy(s);
    return rgba ? WriteRgba(path, px) : WriteRgb(path, px);
}

void PortalButton(cairo_t *cr, const char *label, bool over) {
    const double w = 130, h = 60, k = over ? 1.3 : 1.0;
    // Painting the whole surface first makes the picture opaque, which Render requires here
    // because the buttons are stored without alpha.
    Source(cr, Hex(0x060402));
    cairo_paint(cr);
    // Bevelled metal border.
    SourcePattern(cr, Gold(0, 0, w, h, k));
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    Source(cr, Hex(0x0c0704));
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    cairo_fill(cr);
    cairo_pattern_t *field = cairo_pattern_create_linear(0, 5, 0, h - 5);
    Stop(field, 0.0, Lift(Hex(0x452a14), k));
    Stop(field, 0.5, Lift(Hex(0x2a190c), k));
    Stop(field, 1.0, Lift(Hex(0x170d06), k));
    SourcePattern(cr, field);
    cairo_rectangle(cr, 5, 5, w - 10, h - 10);
    cairo_fill(cr);
    if (over) {
        cairo_save(cr);
        cairo_rectangle(cr, 5, 5, w - 10, h - 10);
        cairo_clip(cr);
        // Glow paints everything the clip allows, so the clip around this call keeps the light off
        // the metal border. It is lifted afterwards because the corner studs reach half a unit
        // outside this field.
        Glow(cr, w / 2, h / 2, 62, Hex(0xe08a2a), 0.45);
        cairo_restore(cr);
    }
    // Upper sheen.
    Source(cr, Hex(0xfff0d0), over ? 0.08 : 0.05);
    cairo_rectangle(cr, 5, 5, w - 10, (h - 10) / 2);
    cairo_fill(cr);
    // Inner hairline and corner studs.
    Source(cr, Lift(Hex(0x8a5e28), k), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 8.5, 8.5, w - 17, h - 17);
    cairo_stroke(cr);
    for (double x : {8.5, w - 8.5}) {
        for (double y : {8.5, h - 8.5}) {
            Source(cr, Hex(0x0c0704));
            Diamond(cr, x, y, 4, 4);
            cairo_fill(cr);
            SourcePattern(cr, Gold(x - 3, y - 3, x + 3, y + 3, k));
            Diamond(cr, x, y, 3, 3);
            cairo_fill(cr);
        }
    }
    Text t(cr, label, kLabelFamily, 19, 3, PANGO_WEIGHT_BOLD);
    // The halo appears only in the hover picture, and the lettering is lifted by 1.15 where the
    // metal gets 1.3, so the text stays calmer than the border. Size and position are the same in
    // both, so the label does not jump.
    GoldText(cr, t, w / 2, h / 2, 1.6, over ? 1.0 : 0.0, over ? 1.15 : 1.0);
}

void CloseButton(cairo_t *cr, bool over) {
    const double c = 18, k = over ? 1.3 : 1.0;
    // Fills the square corners with the colour of the socket in the background, so the opaque
    // picture looks round when placed there.
    Source(cr, kSocketColour);
    cairo_paint(cr);
    Source(cr, Hex(0x050302));
    cairo_arc(cr, c, c, 16.5, 0, 2 * M_PI);
    cairo_fill(cr);
    SourcePattern(cr, Gold(2, 2, 34, 34, k));
    cairo_arc(cr, c, c, 15.5, 0, 2 * M_PI);
    cairo_fill(cr);
    Source(cr, Hex(0x0a0403));
    cairo_arc(cr, c, c, 12.8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_t *p = cairo_pattern_create_radial(c - 3, c - 4, 1, c, c, 12);
    Stop(p, 0, over ? Hex(0xc8441e) : Hex(0x6e2212));
    Stop(p, 0.7, over ? Hex(0x7c1c0c) : Hex(0x3a0e08));
    Stop(p, 1, over ? Hex(0x4a0c06) : Hex(0x220705));
    SourcePattern(cr, p);
    cairo_arc(cr, c, c, 12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto cross = [&](double dy) {
        const double a = 5.6;
        cairo_move_to(cr, c - a, c - a + dy);
        cairo_line_to(cr, c + a, c + a + dy);
        cairo_move_to(cr, c + a, c - a + dy);
        cairo_line_to(cr, c - a, c + a + dy);
    };
    Source(cr, Hex(0x0a0403), 0.8);
    cairo_set_line_width(cr, 4.2);
    // The dark, wider cross sits 0.8 lower and shows mostly below the light one, like a shadow.
    // cross only adds the path, so colour and line width have to be set before each stroke.
    cross(0.8);
    cairo_stroke(cr);
    Source(cr, over ? Hex(0xfff6e0) : Hex(0xf0d49a));
    cairo_set_line_width(cr, 2.6);
    cross(0);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// Game window title bar. Every piece shares the same rows so they butt together seamlessly, and
// nothing varies horizontally so the bar can be tiled or stretched.

void BarRows(cairo_t *cr, double w, bool inset, double k, Rgb tintTop, Rgb tintBottom) {
    auto row = [&](double y, double h, Rgb c) {
        Source(cr, c);
        cairo_rectangle(cr, 0, y, w, h);
        cairo_fill(cr);
    };
    // The rows add up to the 30 pixels of each bar picture: one highlight, 27 of gradient, one
    // gold and one dark. The last two are the same in every variant, so the lower edge runs on
    // unbroken past a highlighted button.
    row(0, 1, inset ? Hex(0x2a0806) : Lift(Hex(0x9a4a34), k));
    cairo_pattern_t *p = cairo_pattern_create_linear(0, 1, 0, 28);
    // The sunken version has its own colours, so k and both tints have no effect when inset is
    // true.
    if (inset) {
        Stop(p, 0.0, Hex(0x120302));
        Stop(p, 0.12, Hex(0x1e0605));
        Stop(p, 1.0, Hex(0x2a0a07));
    } else {
        Stop(p, 0.0, Lift(tintTop, k));
        Stop(p, 0.5, Lift(Mix(tintTop, tintBottom, 0.55), k));
        Stop(p, 1.0, Lift(tintBottom, k));
    }
    SourcePattern(cr, p);
    cairo_rectangle(cr, 0, 1, w, 27);
    cairo_fill(cr);
    row(28, 1, Hex(0x8a6028));
    row(29, 1, Hex(0x120302));
}

// Shared by the plain bar and the highlighted caption buttons, so a new bar colour reaches both.
constexpr Rgb kBarTop = Hex(0x62201a), kBarBottom = Hex(0x2c0a07);

void Bar(cairo_t *cr, double w) {
    BarRows(cr, w, false, 1.0, kBarTop, kBarBottom);
}

void Logo(cairo_t *cr) {
    Bar(cr, 148);
    // A tiny emblem followed by the wordmark.
    DiamondGem(cr, 14, 14.5, 5, 7);
    Text t(cr, "Tarvessa", kTitleFamily, 17, 0.8, PANGO_WEIGHT_BOLD);
    // Text is placed by its centre, so adding half its width makes the ink begin at x = 28
    // whatever its length. The height 14.5 is the middle of the gradient rows, which run from 1 to
    // 28.
    GoldText(cr, t, 28 + t.InkWidth() / 2, 14.5, 1.2, 0);
}

enum class Glyph { Menu, Min, Max, Restore, Close };

void CaptionButton(cairo_t *cr, Glyph g, bool over) {
    if (!over) {
        // The normal state is exactly the plain bar, so the button shows no edge until the pointer
        // is over it. The close button then changes to red tints, while the others only get
        // brighter.
        Bar(cr, 30);
    } else if (g == Glyph::Close) {
        BarRows(cr, 30, false, 1.0, Hex(0xb0301e), Hex(0x5a0c06));
    } else {
        BarRows(cr, 30, false, 1.45, kBarTop, kBarBottom);
    }
    if (over) {
        cairo_save(cr);
        // Limits the glow to the gradient rows, leaving the highlight on top and the gold and dark
        // lines at the bottom unchanged.
        cairo_rectangle(cr, 0, 1, 30, 27);
        cairo_clip(cr);
        Glow(cr, 15, 14.5, 18, g == Glyph::Close ? Hex(0xff8a50) : Hex(0xe8a048), 0.35);
        cairo_restore(cr);
    }
    const Rgb ink = over ? Hex(0xfff4dc) : Hex(0xe2c488);
    auto draw = [&](double dy) {
        cairo_new_path(cr);
        switch (g) {
        case Glyph::Menu:
            for (double y : {9.0, 14.0, 19.0}) {
                cairo_rectangle(cr, 8, y + dy, 14, 2);
            }
            cairo_fill(cr);
            break;
        case Glyph::Min:
            cairo_rectangle(cr, 9, 18 + dy, 12, 2);
            cairo_fill(cr);
            break;
        case Glyph::Max:
            cairo_set_line_width(cr, 1.0);
            cairo_rectangle(cr, 9.5, 9.5 + dy, 11, 10);
            cairo_stroke(cr);
            cairo_rectangle(cr, 9, 9 + dy, 12, 2);
            cairo_fill(cr);
            break;
        case Glyph::Restore:
            cairo_set_line_width(cr, 1.0);
            // Back window: only the parts not hidden by the front one.
            cairo_move_to(cr, 12.5, 10 + dy);
            cairo_line_to(cr, 12.5, 7.5 + dy);
            cairo_line_to(cr, 21.5, 7.5 + dy);
            cairo_line_to(cr, 21.5, 15.5 + dy);
            // Ends at 19, where the outer edge of the front window's border lies, since that
            // border is centred on 18.5. The path stays open so that no line crosses the front
            // window.
            cairo_line_to(cr, 19, 15.5 + dy);
            cairo_stroke(cr);
            cairo_rectangle(cr, 8.5, 12.5 + dy, 10, 9);
            cairo_stroke(cr);
            cairo_rectangle(cr, 8, 11 + dy, 11, 2);
            cairo_fill(cr);
            break;
        case Glyph::Close:
            cairo_set_line_width(cr, 2.0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, 10, 9.5 + dy);
            cairo_line_to(cr, 20, 19.5 + dy);
            cairo_move_to(cr, 20, 9.5 + dy);
            cairo_line_to(cr, 10, 19.5 + dy);
            cairo_stroke(cr);
            break;
        }
    };
    // The shape is drawn twice with whatever source is current: first dark and one pixel lower as
    // a shadow, then in the ink colour on top. The order matters, because the shadow would
    // otherwise cover the symbol.
    Source(cr, Hex(0x120302), 0.7);
    draw(1);
    Source(cr, ink);
    draw(0);
}

void TrayIcon(cairo_t *cr) {
    // Starts from full transparency. The operator must go back to OVER before drawing, or each
    // following shape would erase and not paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Source(cr, Hex(0x0a0603));
    cairo_arc(cr, 8, 8, 7.9, 0, 2 * M_PI);
    cairo_fill(cr);
    SourcePattern(cr, Gold(1, 1, 15, 15));
    cairo_arc(cr, 8, 8, 7.0, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_t *p = cairo_pattern_create_radial(7, 6, 0.5, 8, 8, 6);
    Stop(p, 0, Hex(0x6a2a12));
    Stop(p, 1, Hex(0x240a05));
    SourcePattern(cr, p);
    cairo_arc(cr, 8, 8, 5.6, 0, 2 * M_PI);
    cairo_fill(cr);
    Text t(cr, "T", "DejaVu Serif", 10, 0, PANGO_WEIGHT_BOLD);
    Source(cr, Hex(0xf6d68a));
    t.PathCentered(cr, 8, 8);
    cairo_fill(cr);
}

// The program's icon for the desktop's menu and task bar: the tray coin with a rim and a
// shadow that only show at the larger sizes, drawn for each size rather than scaled, so the
// small ones stay crisp.
void AppIcon(cairo_t *cr, int size) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // k is the size of one unit of the 16 unit tray design. At 48 pixels k is 3 and c is 24, so
    // the dark disc has a radius of 23.1, the gold one 20.7 and the face 16.8.
    const double c = size / 2.0, k = size / 16.0;
    if (size >= 32) {
        Source(cr, Hex(0x000000), 0.35);
        cairo_arc(cr, c + k * 0.25, c + k * 0.4, c - k * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    Source(cr, Hex(0x0a0603));
    cairo_arc(cr, c, c, c - k * 0.3, 0, 2 * M_PI);
    cairo_fill(cr);
    SourcePattern(cr, Gold(k, k, size - k, size - k));
    cairo_arc(cr, c, c, c - k * 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_t *p = cairo_pattern_create_radial(c - k, c - 2 * k, k * 0.5, c, c, c - k * 2);
    Stop(p, 0, Hex(0x6a2a12));
    Stop(p, 1, Hex(0x240a05));
    SourcePattern(cr, p);
    cairo_arc(cr, c, c, c - k * 2.4, 0, 2 * M_PI);
    cairo_fill(cr);
    Text t(cr, "T", "DejaVu Serif", 10 * k, 0, PANGO_WEIGHT_BOLD);
    // The gold runs from 5 units above the centre to 5 below, matching the 10 unit font size, so
    // the letter is shaded the same way at each icon size.
    SourcePattern(cr, Gold(0, c - 5 * k, 0, c + 5 * k));
    t.PathCentered(cr, c, c);
    cairo_fill(cr);
}

} // namespace

int main(int argc, char **argv) {
    // The second argument is optional and only adds the icon theme files. Wrong usage exits with
    // 2, and a failed directory or picture with 1, so a script can tell them apart.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [ICON_THEME_DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    // This form reports through ec and does not throw. A directory that already exists is not an
    // error, so the tool can run again over earlier output.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    bool ok = MakeBackground(dir);

    // &= evaluates its right side even when ok is already false. One failed picture therefore does
    // not stop the others, and a single run reports each problem.
    ok &= Render(dir + "/close_normal.png", 36, 36, false,
                 [](cairo_t *cr) { CloseButton(cr, false); });
    ok &=
        Render(dir + "/close_over.png", 36, 36, false, [](cairo_t *cr) { CloseButton(cr, true); });

    struct Portal {
        const char *name;
        const char *label;
    };
    const Portal portals[] = {
        {"official", "游戏官网"},
        {"recharge", "快速充值"},
        {"service", "客服中心"},
        {"forum", "火爆论坛"},
    };
    for (const Portal &p : portals) {
        for (bool over : {false, true}) {
            // Gives names such as portal_forum_over.png. Embedded pictures are looked up by file
            // name, so renaming one here also means changing whoever asks for it.
            const std::string path =
                dir + "/portal_" + p.name + (over ? "_over.png" : "_normal.png");
            ok &=
                Render(path, 130, 60, false, [&](cairo_t *cr) { PortalButton(cr, p.label, over); });
        }
    }

    ok &= Render(dir + "/titlebar.png", 70, 30, false, [](cairo_t *cr) { Bar(cr, 70); });
    ok &= Render(dir + "/logo.png", 148, 30, false, Logo);
    // The second argument must match the picture's width of 9: anything left uncovered would be
    // transparent, and WriteRgb would reject it. The two bar colours only fill the parameters,
    // since the inset version does not use them.
    ok &= Render(dir + "/strip.png", 9, 30, false,
                 [](cairo_t *cr) { BarRows(cr, 9, true, 1.0, kBarTop, kBarBottom); });

    struct Caption {
        const char *name;
        Glyph glyph;
    };
    const Caption captions[] = {
        {"menu", Glyph::Menu},       {"min", Glyph::Min},     {"max", Glyph::Max},
        {"restore", Glyph::Restore}, {"close", Glyph::Close},
    };
    for (const Caption &c : captions) {
        for (bool over : {false, true}) {
            const std::string path =
                dir + "/caption_" + c.name + (over ? "_over.png" : "_normal.png");
            ok &=
                Render(path, 30, 30, false, [&](cairo_t *cr) { CaptionButton(cr, c.glyph, over); });
        }
    }

    ok &= Render(dir + "/tray.png", 16, 16, true, TrayIcon);
    // The program's icon for desktop shortcuts and menus: the tray emblem, drawn large.
    ok &= Render(dir + "/icon.png", 128, 128, true, [](cairo_t *cr) {
        // Enlarges the 16 unit drawing to 128 pixels. The shapes and the letter are outlines, so
        // they are drawn sharp at the new size and not blown up from pixels.
        cairo_scale(cr, 8, 8);
        TrayIcon(cr);
    });

    // The desktop's icon theme layout: ICON_THEME_DIR/hicolor/NxN/apps/tarvessa-launcher.png.
    if (argc == 3) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string sized = std::string(argv[2]) + "/hicolor/" + std::to_string(size) +
                                      "x" + std::to_string(size) + "/apps";
            // Each call sets ec afresh, so a failure for one size does not carry over to the next.
            // When it fails, the check below skips the drawing for that size and the exit code
            // records it.
            std::filesystem::create_directories(sized, ec);
            ok &= !ec && Render(sized + "/tarvessa-launcher.png", size, size, true,
                                [size](cairo_t *cr) { AppIcon(cr, size); });
        }
    }
    return ok ? 0 : 1;
}

/*
 * Scans the picture row by row for runs of pixels that differ from the key, and stretches the
 * previous row's rectangles downwards while the runs stay the same.
 */
#include "platform/ColorKey.h"

std::vector<TRect> ColorKeyOpaqueRects(const std::uint32_t *pixels, int width, int height,
                                       int stride, TColor key) {
    // TColor holds red in its low byte but the pixels hold blue there, so the key is rebuilt in
    // pixel order; the unused top byte is masked off below.
    const std::uint32_t keyRgb = (std::uint32_t(GetRValue(key)) << 16) |
                                 (std::uint32_t(GetGValue(key)) << 8) | GetBValue(key);
    std::vector<TRect> done;
    std::vector<TRect> open; // runs of the previous row, still growing downwards
    std::vector<TRect> row;
    for (int y = 0; y < height; ++y) {
        row.clear();
        const std::uint32_t *p = pixels + std::size_t(y) * stride;
        int x = 0;
        while (x < width) {
            while (x < width && (p[x] & 0xFFFFFF) == keyRgb)
                ++x;
            int start = x;
            while (x < width && (p[x] & 0xFFFFFF) != keyRgb)
                ++x;
            if (x > start)
                row.push_back(TRect{start, y, x, y + 1});
        }
        bool same = row.size() == open.size();
        for (std::size_t i = 0; same && i < row.size(); ++i)
            same = row[i].Left == open[i].Left && row[i].Right == open[i].Right;
        if (same) {
            for (TRect &r : open)
                r.Bottom = y + 1;
        } else {
            // The runs changed: if rows 0 to 2 have the run 3 to 7 and row 3 differs, the
            // rectangle 3,0,7,3 is finished here.
            done.insert(done.end(), open.begin(), open.end());
            open = row;
        }
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

#pragma once
// Turns a colour-keyed picture into the rectangles that stay opaque, for a window shape.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

// pixels: 32-bit xRGB rows of `stride` pixels. Rows with the same runs are merged into one
// taller rectangle, so a shaped window costs a few hundred rectangles, not one per row.
std::vector<TRect> ColorKeyOpaqueRects(const std::uint32_t *pixels, int width, int height,
                                       int stride, TColor key);

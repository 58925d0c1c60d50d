#pragma once
// A block of 32-bit pixels to draw into, 0xAARRGGBB, rows `stride` pixels apart: a QImage of
// Format_RGB32, a Win32 DIB section, or a buffer in memory. The drawing code writes only inside
// width x height; the pixels belong to whoever made the target.

#include <cstddef>
#include <cstdint>

struct PixelTarget {
    std::uint32_t* pixels;
    int stride;
    int width;
    int height;
    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// Fills the part of the rectangle at (`x`, `y`), `width` x `height`, that lies inside `target`.
void fillPixels(const PixelTarget& target, int x, int y, int width, int height, std::uint32_t colour);
